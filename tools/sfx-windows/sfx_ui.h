#pragma once

#include <wchar.h>

// The only ways the extractor talks to the recipient. Silent (the /S switch) sends messages
// to the standard error stream, when there is one, and asks nothing.
void sfx_ui_start(const wchar_t* caption, int silent);
void sfx_tell(const wchar_t* text);
// 1 when the recipient answers Yes; always 1 when silent.
int sfx_ask(const wchar_t* question);
// Opens the folder in Explorer; 1 when it opened or the extractor is silent.
int sfx_show_folder(const wchar_t* folder);
