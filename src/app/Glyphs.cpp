/*
 * Maps command short names to icons through a fixed table that pairs each name with a freedesktop
 * theme name or an empty string. icon serves only names that are in the table and whose own SVG
 * exists in the resources. It builds the icon lazily through DeferredIcon: a theme name, when
 * present, is tried first, with our drawing as the fallback.
 */
#include "app/Glyphs.h"

#include <QFile>

#include "util/DeferredIcon.h"

namespace Glyphs {
namespace {

struct Glyph {
    const char* name;
    const char* theme;  // freedesktop standard name, or "" where none fits
};

// Drawing, cropping, redacting, legends, archives and the mail folders have no standard names;
// those always show our own pictures, so the set stays recognisable across desktops.
constexpr Glyph kGlyphs[] = {
    {"new", "document-new"},
    {"load", "document-open"},
    {"saveas", "document-save-as"},
    {"save", "document-save"},
    {"saveall", ""},
    {"delete", "edit-delete"},
    {"clear", "edit-clear"},
    {"properties", "document-properties"},
    {"draw", ""},
    {"move", ""},
    {"crop", ""},
    {"redact", ""},
    {"legend", ""},
    {"zip", ""},
    {"sfx", ""},
    {"picture", ""},
    {"send", "mail-send"},
    {"outbox", ""},
    {"sent", ""},
    {"format", ""},
    {"close", "window-close"},
    {"shutdown", "application-exit"},
    {"copy", "edit-copy"},
    {"paste", "edit-paste"},
    {"undo", "edit-undo"},
    {"redo", "edit-redo"},
    {"help", "help-contents"},
    {"about", "help-about"},
    {"web", ""},
    {"mail", ""},
    {"update", ""},
};

// Linear search over a few dozen entries. It returns null for an unknown name, which themeName
// turns into an empty string and icon into a null icon.
const Glyph* find(const QString& name) {
    for (const Glyph& g : kGlyphs) {
        if (name == QLatin1String(g.name)) {
            return &g;
        }
    }
    return nullptr;
}

}  // namespace

QString ownPath(const QString& name) {
    return QStringLiteral(":/icons/actions/%1.svg").arg(name);
}

QString themeName(const QString& name) {
    const Glyph* g = find(name);
    return g != nullptr ? QString::fromLatin1(g->theme) : QString();
}

QStringList names() {
    QStringList all;
    for (const Glyph& g : kGlyphs) {
        all << QString::fromLatin1(g.name);
    }
    return all;
}

QIcon icon(const QString& name) {
    // Because the resource file is checked first, a listed name without a drawing also gives a
    // null icon, even if the theme has one.
    if (find(name) == nullptr || !QFile::exists(ownPath(name))) {
        return {};
    }
    return DeferredIcon::make([name] {
        const QIcon own(ownPath(name));
        const QString theme = themeName(name);
        // QIcon::fromTheme returns the given fallback when the theme lacks the name.
        return theme.isEmpty() ? own : QIcon::fromTheme(theme, own);
    });
}

QIcon appIcon() {
    return QIcon(QStringLiteral(":/icons/shotwire.svg"));
}

}  // namespace Glyphs
