// The window's pixels at rest and with the candidate list shown, against pictures taken
// from the build they must not drift from. CONFIGQ7_ECRIT_REFERENCES=1 writes them anew
// (only after a change that is meant to alter the look).
#include "Fenetre.h"

#include <QApplication>
#include <QDir>
#include <QImage>

namespace {

QString Reference(const char* nom) {
    return QDir(QStringLiteral(CONFIGQ7_REFERENCES)).filePath(QString::fromLatin1(nom));
}

} // namespace

class Apparence : public FenetreImmobile {
  protected:
    void Compare(const char* nom) {
        QCoreApplication::processEvents();
        const QImage image = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (qEnvironmentVariableIntValue("CONFIGQ7_ECRIT_REFERENCES") == 1) {
            ASSERT_TRUE(image.save(Reference(nom)));
            return;
        }
        const QImage attendue = QImage(Reference(nom)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(attendue.isNull()) << nom;
        ASSERT_EQ(image.size(), attendue.size()) << nom;
        int differents = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                differents += image.pixel(x, y) != attendue.pixel(x, y);
        if (differents > 0) image.save(QDir::temp().filePath(QString::fromLatin1(nom)));
        EXPECT_EQ(differents, 0) << nom << ": the picture taken is in "
                                 << QDir::tempPath().toStdString();
    }
};

TEST_F(Apparence, AtRestAndWithTheListShown) {
    ASSERT_TRUE(Case("CheckBoxAD1")->hasFocus());
    Compare("repos.png");
    QTest::mouseClick(Edit("EditPeriodeTimer"), Qt::LeftButton);
    ASSERT_TRUE(Liste()->isVisible());
    Compare("liste.png");
}
