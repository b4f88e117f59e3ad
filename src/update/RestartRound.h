#pragma once

class OpenTabs;

// Before the program ends for an update: "Save changes?" for each modified tab, Yes or No.
class RestartRound {
  public:
    // False when a save failed (the error has been shown); the restart must then stop.
    static bool run(OpenTabs& tabs);
};
