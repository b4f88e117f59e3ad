#pragma once

#include <QList>
#include <QStringList>
#include <optional>

// Lets the user pick some of a list of items, as the selection dialog does.
class ItemChooser {
  public:
    virtual ~ItemChooser() = default;

    // The chosen indices in list order; nothing when the user cancelled.
    virtual std::optional<QList<int>> Choose(const QStringList& items) = 0;
};
