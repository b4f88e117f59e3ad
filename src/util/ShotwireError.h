#pragma once

#include <QString>
#include <stdexcept>

// An unexpected failure (file, codec, archive, network, database) that ends the running command.
// Commands let it travel to their guard, which restores the window and shows the text.
class ShotwireError : public std::runtime_error {
  public:
    explicit ShotwireError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

  private:
    QString m_message;
};
