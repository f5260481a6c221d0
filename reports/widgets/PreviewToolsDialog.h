#pragma once

#include "reports/widgets/PreviewSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

namespace kestros::reports {

// The preview's own options: the zoom it opens with, whether the list of
// pages shows, and how the find matches.
class PreviewToolsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewToolsDialog(const PreviewSettings& settings, QWidget* parent = nullptr);

    // The settings with the user's choices; meaningful after accept.
    PreviewSettings settings() const;

private:
    PreviewSettings start_;
    QComboBox* zoom_ = nullptr;
    QCheckBox* outline_ = nullptr;
    QCheckBox* caseSensitive_ = nullptr;
    QCheckBox* wholeWords_ = nullptr;
};

} // namespace kestros::reports
