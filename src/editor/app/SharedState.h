#pragma once
// One call that puts all of the editor's shared state (the application object, the model
// globals, the text table in English, the file code page) back to the state of a fresh
// start (the frame view's tools wired as at start), for tests.
void ResetSharedState();
