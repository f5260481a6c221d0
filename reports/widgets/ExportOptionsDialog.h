#pragma once

#include "reports/export/Exporter.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace kestros::reports {

// The small dialog of one export: the file, which pages (all, the one shown,
// or from one page to another), for images the resolution and for a TIFF
// its compression. Starts from the format's last settings. A file name
// without a suffix of the format gets the usual one.
class ExportOptionsDialog : public QDialog {
    Q_OBJECT
public:
    ExportOptionsDialog(const Exporter& exporter, ExportOptions start, std::size_t currentPage,
                        std::size_t pageCount, QWidget* parent = nullptr);

    // What the user chose; meaningful after accept.
    ExportOptions options() const;

    void accept() override;

private:
    void browse();
    void pagesChosen();

    const Exporter& exporter_;
    std::size_t currentPage_;
    ExportOptions start_;
    QLineEdit* file_ = nullptr;
    QRadioButton* all_ = nullptr;
    QRadioButton* current_ = nullptr;
    QRadioButton* range_ = nullptr;
    QSpinBox* from_ = nullptr;
    QSpinBox* to_ = nullptr;
    QSpinBox* dpi_ = nullptr;
    QComboBox* compression_ = nullptr; // TIFF only
};

bool isImageFormat(ExportFormat format);

} // namespace kestros::reports
