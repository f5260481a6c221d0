#pragma once

#include <QLocale>

namespace kestros {

// Qt's own texts (the buttons and captions of the print, file, colour and
// font dialogs, the standard buttons, context menus) come in English unless
// the application loads Qt's translations (Debian ships them in
// qt6-translations-l10n).

// Whether the application's translators already give Qt's own texts in
// another language.
bool qtTextsTranslated();

// Loads Qt's translation for the locale's language and installs it in the
// running application, which owns it. False when Qt ships none for that
// language (English needs none) or it cannot be read; nothing changes then.
bool installQtTranslation(const QLocale& locale = QLocale());

} // namespace kestros
