/*
 * Saves and restores a mail grid's divider position and its shown columns' order and widths
 * through SettingsStore. Values are keyed by position, so the saved field name and width at n
 * belong to the nth shown column.
 */
#include "delivery/GridLayoutStore.h"

#include <QHeaderView>
#include <QSplitter>

#include "settings/SettingsStore.h"
#include "settings/WindowLayout.h"

GridLayoutStore::GridLayoutStore(SettingsStore& store, const QString& layoutKey)
    : m_store(store), m_layoutKey(layoutKey) {}

QString GridLayoutStore::valueName(const QString& suffix) const {
    return WindowLayout::commonKey(m_layoutKey + suffix);
}

QList<int> GridLayoutStore::shownOrder(const QHeaderView& header, const QStringList& fieldNames) {
    QList<int> order;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int column = header.logicalIndex(visual);
        // Hidden columns and columns without a field name are left out, so positions count only
        // what the user sees.
        if (!header.isSectionHidden(column) && !fieldNames.value(column).isEmpty()) {
            order << column;
        }
    }
    return order;
}

void GridLayoutStore::restore(QSplitter& splitter, QHeaderView& header,
                              const QStringList& fieldNames) {
    if (!m_store.keyExists()) {
        return;
    }
    if (const auto position =
            m_store.readInteger(valueName(QStringLiteral(" Splitter Position")))) {
        // Example: panes of 265 and 200 with a saved 300 become 300 and 165. A saved 600 gives 600
        // and 1, since the lower pane keeps at least one pixel.
        const int total = splitter.sizes().value(0) + splitter.sizes().value(1);
        const int top = std::max(0, *position);
        splitter.setSizes({top, std::max(1, total - top)});
    }
    // The count is taken once, while shownOrder is recomputed inside the loop because each
    // moveSection changes the on-screen order.
    const int shown = static_cast<int>(shownOrder(header, fieldNames).size());
    for (int n = 0; n < shown; ++n) {
        const QString number = QString::number(n);
        if (const auto field =
                m_store.readString(valueName(QStringLiteral(" DBColumn Field ") + number))) {
            const QList<int> order = shownOrder(header, fieldNames);
            // The search starts at n, leaving earlier positions as already placed. A saved name
            // that is no longer shown is skipped and the column stays where it is.
            for (int at = n; at < order.size(); ++at) {
                if (fieldNames.value(order[at]) == *field) {
                    header.moveSection(header.visualIndex(order[at]), header.visualIndex(order[n]));
                    break;
                }
            }
        }
        if (const auto width =
                m_store.readInteger(valueName(QStringLiteral(" DBColumn Width ") + number))) {
            // The width goes to whichever column sits at position n after the move.
            header.resizeSection(shownOrder(header, fieldNames).at(n), *width);
        }
    }
}

void GridLayoutStore::save(const QSplitter& splitter, const QHeaderView& header,
                           const QStringList& fieldNames) {
    if (!m_store.keyExists()) {
        return;
    }
    m_store.writeInteger(valueName(QStringLiteral(" Splitter Position")),
                         splitter.sizes().value(0));
    const QList<int> order = shownOrder(header, fieldNames);
    for (int n = 0; n < order.size(); ++n) {
        const QString number = QString::number(n);
        m_store.writeInteger(valueName(QStringLiteral(" DBColumn Width ") + number),
                             header.sectionSize(order[n]));
        m_store.writeString(valueName(QStringLiteral(" DBColumn Field ") + number),
                            fieldNames.value(order[n]));
    }
    m_store.flush();
}
