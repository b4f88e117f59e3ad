#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QStringList>

// The messages one logging category writes while the object lives, under the given filter
// rules (the text QT_LOGGING_RULES takes). The rules and the handler before it come back at
// the end.
class LogCapture {
  public:
    LogCapture(const char* category, const QString& rules) : m_category(category) {
        s_current = this;
        QLoggingCategory::setFilterRules(rules);
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        s_current = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }

  private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (s_current != nullptr && context.category != nullptr &&
            s_current->m_category == context.category) {
            s_current->m_lines.append(message);
        }
    }

    static inline LogCapture* s_current = nullptr;
    QByteArray m_category;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};
