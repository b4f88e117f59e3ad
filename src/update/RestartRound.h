#pragma once

class OpenTabs;

// Before the program ends for an update: "Save changes?" for each modified tab, Yes, No or
// Cancel.
class RestartRound {
  public:
    // False when the user cancelled or a save failed (the error has been shown); the restart
    // must then stop.
    static bool run(OpenTabs& tabs);
};
