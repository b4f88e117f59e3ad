#pragma once

// What a grab copies: what the "CaptureMode" setting says, or a choice that overrides it
// (`shotwire --grab=window`, `--grab=screen`).
enum class CaptureArea { FromSetting, ForegroundWindow, WholeScreen };
