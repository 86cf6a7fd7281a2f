// The user's internet cache of the system's browser control.
#pragma once

// Deletes every entry: cached files, cookies and history. Returns when done.
void ClearUrlCache();
