#include <gtest/gtest.h>

#include <memory>

#include "common/ScriptedPrompts.h"
#include "util/CurrentPrompts.h"

// A holder made while one implementation stands in front (the start's) asks through the one
// installed when it asks, so it never reaches a stand-in that has gone.
TEST(CurrentPrompts, AsksThroughTheImplementationInstalledWhenAsking) {
    auto startup = std::make_unique<ScriptedPrompts>();
    Prompts& kept = CurrentPrompts::get();
    startup.reset();
    ScriptedPrompts later;
    later.answer(Prompts::Button::No);
    EXPECT_FALSE(kept.confirm(QStringLiteral("Delete record?")));
    EXPECT_EQ(later.askedTexts(), QStringList{QStringLiteral("Delete record?")});
}
