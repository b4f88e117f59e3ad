/*
 * Wraps std::filesystem::rename, passing the paths as UTF-16 and reporting failure through an
 * error code instead of an exception.
 */
#include "mailstore/FileReplace.h"

#include <filesystem>
#include <system_error>

bool replaceFile(const QString& from, const QString& to, QString* reason) {
    std::error_code error;
    std::filesystem::rename(from.toStdU16String(), to.toStdU16String(), error);
    if (error && reason != nullptr) {
        *reason = QString::fromLocal8Bit(error.message());
    }
    return !error;
}
