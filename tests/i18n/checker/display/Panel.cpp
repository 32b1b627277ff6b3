// A display text marked for translation by mistake; never compiled.
#include <QCoreApplication>

QString Unit() {
    return QCoreApplication::translate("Panel", "dBm");
}
