/*
 * Resolves the host's CurIndex against the current tab's comment list; no tab, -1 or an index past
 * the end gives null.
 */
#include "annotate/ChosenComment.h"

#include "annotate/AnnotateHost.h"
#include "annotate/TImageTab.h"

TComment* chosenComment(AnnotateHost& host) {
    TImageTab* tab = host.currentTab();
    const int index = host.CurIndex();
    if (tab == nullptr || index < 0 || index >= static_cast<int>(tab->Comments.size())) {
        return nullptr;
    }
    return tab->Comments[static_cast<std::size_t>(index)].get();
}
