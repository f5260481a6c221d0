#pragma once

// What the report tests of the main window share: waiting for a modal window
// and reading what a prepared report prints.
#include "reports/pages/PreparedReport.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace kestros::test {

// Runs `act` on the first widget of type W that becomes the active modal or
// popup widget, from within the event loop that shows it.
template <typename W> void whenShown(std::function<void(W&)> act) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        QWidget* w = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                       : QApplication::activeModalWidget();
        if (auto* wanted = qobject_cast<W*>(w)) {
            timer->stop();
            timer->deleteLater();
            act(*wanted);
        }
    });
    timer->start();
}

// Closes every window of type W that becomes the active modal widget while
// it lives, and counts them: for a test that expects none to show.
template <typename W> class ClosesShown {
public:
    ClosesShown() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
                ++count_;
                w->close();
            }
        });
        timer_.start();
    }
    int count() const { return count_; }

private:
    QTimer timer_;
    int count_ = 0;
};

inline bool waitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 4000 && !condition(); ++i)
        QTest::qWait(5);
    return condition();
}

// The text an object prints the first time it prints.
inline std::string firstText(const reports::PreparedReport& report, const std::string& object) {
    for (std::size_t p = 0; p < report.pageCount(); ++p) {
        const reports::PageContent page = report.pageContent(p);
        for (std::uint32_t i = 0; i < page.bands.size(); ++i) {
            const auto& objects = report.bands()[page.bands[i].band].objects;
            for (std::uint16_t o = 0; o < objects.size(); ++o)
                if (objects[o].name == object)
                    return report.text(page, reports::ItemRef{i, 0, o});
        }
    }
    return "(not printed)";
}

// The texts of one object on every data row, in print order.
inline std::vector<std::string> rowTexts(const reports::PreparedReport& report, const std::string& object) {
    std::vector<std::string> texts;
    for (std::size_t p = 0; p < report.pageCount(); ++p) {
        const reports::PageContent page = report.pageContent(p);
        for (std::uint32_t i = 0; i < page.bands.size(); ++i) {
            const reports::BandTemplate& band = report.bands()[page.bands[i].band];
            if (band.kind != reports::BandKind::MasterData)
                continue;
            for (std::uint16_t o = 0; o < band.objects.size(); ++o)
                if (band.objects[o].name == object)
                    for (std::uint32_t r = 0; r < page.bands[i].rowCount; ++r)
                        texts.push_back(report.text(page, reports::ItemRef{i, r, o}));
        }
    }
    return texts;
}

} // namespace kestros::test
