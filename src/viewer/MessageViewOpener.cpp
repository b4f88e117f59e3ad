/*
 * Each call builds a TfrmEditMessage on the stack, optionally read-only and tied to the layout
 * keeper. The call blocks in exec until the view closes, and the view is destroyed when the call
 * returns.
 */
#include "viewer/MessageViewOpener.h"

#include "settings/WindowLayout.h"
#include "viewer/TfrmEditMessage.h"

MessageViewOpener::MessageViewOpener(TSWDM& store, WindowLayout* layouts)
    : m_store(store), m_layouts(layouts) {}

void MessageViewOpener::openMessage(TSWDM::MailTable table, qint64 id, bool readOnly,
                                    QWidget* parent) {
    TfrmEditMessage view(m_store, table, id, parent);
    if (readOnly) {
        view.setReadOnly();
    }
    if (m_layouts) {
        // Attached before exec so the saved placement applies from the first show.
        m_layouts->attach(&view, QStringLiteral("MessageView"));
    }
    view.exec();
    // The placement is written when the view hides, before it goes.
}
