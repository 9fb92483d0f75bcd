// Widget tests run headless in one QApplication, with a scratch home so that no test
// touches the user's files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "model/Traduction.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir maison;
    qputenv("HOME", maison.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (maison.path() + "/config").toLocal8Bit());
    // The kept fits too: a test that rewrites them must not reach another process's start.
    qputenv("XDG_CACHE_HOME", (maison.path() + "/cache").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", maison.path().toLocal8Bit());
    // French, the source, whatever the shell's locale, unless a run asks for another
    // language (CONFIGQ7_LANGUE_TESTS=en_US.UTF-8); the catalogues are this build's.
    // CONFIGQ7_LANGUAGE_TESTS=LL picks a catalogue that has no installed locale of its own.
    const QByteArray langue = qgetenv("CONFIGQ7_LANGUE_TESTS");
    qputenv("LC_ALL", langue.isEmpty() ? QByteArray("C") : langue);
    if (const QByteArray l = qgetenv("CONFIGQ7_LANGUAGE_TESTS"); !l.isEmpty())
        qputenv("LANGUAGE", l);
    else
        qunsetenv("LANGUAGE");
    q7::UtiliseCatalogues(CONFIGQ7_CATALOGUES);
    QApplication application(argc, argv);
    q7::PrepareApplication(application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
