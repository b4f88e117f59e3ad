#include "mailstore/FileReplace.h"

#include <filesystem>
#include <system_error>

bool replaceFile(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(from.toStdU16String(), to.toStdU16String(), error);
    return !error;
}
