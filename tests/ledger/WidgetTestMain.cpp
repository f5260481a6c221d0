// GoogleTest with a QApplication: the widgets need one, and they run offscreen
// unless told otherwise, including when CTest lists the cases.
#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#ifdef _WIN32
    // Under wine the offscreen platform has only the font files it is given
    // (QT_QPA_FONTDIR) and no fontconfig to stand Liberation Sans in for Arial.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
