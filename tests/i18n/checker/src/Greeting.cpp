// Texts for the translation checker's own tests; never compiled.
#include <QCoreApplication>

QString Greeting() {
    return QCoreApplication::translate("Greeting", "Hello") +
           QCoreApplication::translate("Greeting", "Good &night; [sleep] well");
}
