#pragma once

#include "settings/TfrmProperties.h"

class TSWDM;

// The Properties dialog's data-folder change carried out on the mail database.
class MailFolderChanger : public DataFolderChanger {
  public:
    // Not owned; must outlive this object.
    explicit MailFolderChanger(TSWDM& store) : m_store(store) {}

    void changeDataFolder(const QString& folder) override;
    QString dataFolder() const override;

  private:
    TSWDM& m_store;
};
