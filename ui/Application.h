// What the program sets up around its window: title, French texts of Qt's own dialogs.
#pragma once

class QApplication;

namespace q7 {

// Application title "configQ7" and Qt's French translations, whatever the user's locale.
void PrepareApplication(QApplication& application);

} // namespace q7
