#pragma once

class OpenTabs;

// Offers to save each modified tab before the program ends. Returns false when the user
// cancelled (or a save failed): the program then keeps running with nothing lost.
class ShutdownRoutine {
  public:
    static bool run(OpenTabs& tabs);
};
