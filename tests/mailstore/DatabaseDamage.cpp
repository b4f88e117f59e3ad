#include "DatabaseDamage.h"

#include <gtest/gtest.h>
#include <QFile>

void overwriteBytes(const QString& file, qint64 offset, qint64 count, char value) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset));
    ASSERT_EQ(f.write(QByteArray(count, value)), count);
}
