#pragma once

#include <QString>
#include <QStringList>

class QHeaderView;
class QSplitter;
class SettingsStore;

// The mail grids' layout in "Common": the divider under layoutKey + " Splitter Position" and,
// for each shown column position n, its width under " DBColumn Width " + n and its field name
// under " DBColumn Field " + n. Values are read and written only when the product key exists.
class GridLayoutStore {
  public:
    GridLayoutStore(SettingsStore& store, const QString& layoutKey);

    // fieldNames holds the field name of each model column (empty for hidden ones).
    void restore(QSplitter& splitter, QHeaderView& header, const QStringList& fieldNames);
    void save(const QSplitter& splitter, const QHeaderView& header, const QStringList& fieldNames);

  private:
    QString valueName(const QString& suffix) const;
    // The shown columns (model indexes) in their on-screen order.
    static QList<int> shownOrder(const QHeaderView& header, const QStringList& fieldNames);

    SettingsStore& m_store;
    QString m_layoutKey;
};
