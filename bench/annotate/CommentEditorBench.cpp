// From the mouse release that ends a drawn arrow to the "Comment" editor on screen (its window
// exposed and painted), on the X server in DISPLAY: the first time after start and again.
// Run it under Xvfb: xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb
//   DBUS_SESSION_BUS_ADDRESS=disabled: bench_comment_editor [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "accessibility/AccessibleGrids.h"
#include "annotate/AnnotateController.h"
#include "annotate/ImageView.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "annotate/TfrmComment.h"
#include "settings/Settings.h"

namespace {

// From show() to the window exposed, for a second editor made now, prepared or not.
double ShowNewEditor(const Settings& settings, QWidget* window, bool prepare) {
    TfrmComment editor(settings, window);
    if (prepare) {
        editor.prepare();
    }
    QElapsedTimer timer;
    timer.start();
    editor.show();
    while (!(editor.windowHandle() && editor.windowHandle()->isExposed())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    editor.hide();
    return ms;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    AccessibleGrids::install();  // as the program does, so its lists read as a user's would
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;
    QElapsedTimer start;
    start.start();

    QWidget window;
    auto* tabs = new QTabWidget(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(tabs);
    tabs->addTab(new QWidget, QStringLiteral("EMail"));
    TImagePages pages(tabs);
    Settings settings;
    AnnotateController controller(pages, settings, &window);
    const double createMs = start.nsecsElapsed() / 1e6;
    window.resize(1200, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window never showed\n");
        return 1;
    }
    TImageTab& tab = pages.addTab(QStringLiteral("screen01"));
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(QColor(230, 230, 230));
    tab.CleanImage = picture;
    tab.UncroppedImage = picture;
    tab.Image = picture;
    tab.updateView();
    pages.followCurrentPage();
    QTest::qWait(200);

    QElapsedTimer release;
    std::vector<double> shown;
    controller.runEditor = [&](TfrmComment& editor) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &editor, [&] {
            if (editor.windowHandle() && editor.windowHandle()->isExposed()) {
                shown.push_back(release.nsecsElapsed() / 1e6);
                poll.stop();
                editor.reject();
            }
        });
        poll.start(0);
        return editor.exec() == QDialog::Accepted;
    };
    for (int i = 0; i < runs; ++i) {
        QTest::mousePress(tab.View, Qt::LeftButton, {}, QPoint(50, 60));
        QTest::mouseMove(tab.View, QPoint(120, 90));
        QTest::mouseMove(tab.View, QPoint(204, 124));
        release.start();
        QTest::mouseRelease(tab.View, Qt::LeftButton, {}, QPoint(200, 120));
        QTest::qWait(50);  // the editor's window is gone before the next arrow
    }
    if (shown.empty()) {
        std::fprintf(stderr, "the editor never showed\n");
        return 1;
    }
    const std::vector<double> again(shown.begin() + 1, shown.end());
    std::printf("controller with the editor made: %.1f ms\n", createMs);
    std::printf("release -> \"Comment\" shown, first time: %.1f ms\n", shown.front());
    if (!again.empty()) {
        std::printf(
            "release -> \"Comment\" shown, again (%zu runs): median %.1f ms, min %.1f, "
            "max %.1f\n",
            again.size(), Median(again), *std::min_element(again.begin(), again.end()),
            *std::max_element(again.begin(), again.end()));
    }
    std::printf("a second editor made now, show -> exposed: unprepared %.1f ms, prepared %.1f ms\n",
                ShowNewEditor(settings, &window, false), ShowNewEditor(settings, &window, true));
    return 0;
}
