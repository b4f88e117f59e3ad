#pragma once

// What a grab copies: what the "CaptureMode" setting says, or a choice that overrides it
// (`shotwire --grab=window`, `--grab=screen`, `--grab=region`). A region is a rectangle the
// user drags over a frozen picture of the whole screen.
enum class CaptureArea { FromSetting, ForegroundWindow, WholeScreen, Region };
