#pragma once

#include <QFile>
#include <QStringList>
#include <vector>

#include "util/OpenTabs.h"

// Image tabs reduced to what the restart needs: each writes its own bytes when saved, and the
// lists say which files the program made itself.
class PaperTabs : public OpenTabs {
  public:
    struct Tab {
        QString file;
        bool modified;
        QByteArray content;
    };

    std::vector<Tab> tabs;
    QStringList working;
    QString documents;  // ends with '/'
    QStringList log;

    int tabCount() const override { return int(tabs.size()); }
    bool isModified(int index) const override { return tabs[size_t(index)].modified; }
    QString fileName(int index) const override { return tabs[size_t(index)].file; }
    void showTab(int index) override { log << QStringLiteral("show %1").arg(index); }
    void writeTab(int index, const QString& path) override {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(tabs[size_t(index)].content);
        }
        working.removeAll(path);
        log << QStringLiteral("write %1 %2").arg(index).arg(path);
    }
    bool isWorkingFile(const QString& path) const override { return working.contains(path); }
    QString swFolder() const override { return documents; }
    void dropWorkingFile(const QString& path) override {
        if (working.removeAll(path) > 0) {
            QFile::remove(path);
        }
        log << QStringLiteral("drop ") + path;
    }
};
