#pragma once

// Gives the platform's application delegate the two answers the window needs: closing the last window
// quits, and restorable state is kept securely. Call once the application object exists.
void installAppDelegateAnswers();
