#pragma once

#include <QString>
#include <QVariant>

// The "Size" column of the Outbox and Sent grids: whole kilobytes followed by "KB" from
// 1024 bytes on, the plain number below. An empty value counts as 0; a value that is not a
// number gives an empty text.
QString SizeInKB(const QVariant& size);
