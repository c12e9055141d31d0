#pragma once
// One call that puts the model's shared state (the application object's members and the
// model globals) back to its start values, for tests.
void ResetModelState();
