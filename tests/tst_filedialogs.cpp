// Qt's own file dialog as the program makes it: in German (Qt's translation, the program's
// sizes, dates and type names) and with every column wide enough for its texts, at the
// scale the suite runs at (CTest runs it at 100 % and with QT_SCALE_FACTOR=2).
#include "Appearance.h"
#include "FileDialogs.h"
#include "QtGerman.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace zarvik;

namespace {

// Where Debian's qt6-translations-l10n puts Qt's German texts.
const QString kDebianTranslation = QStringLiteral("/usr/share/qt6/translations/qtbase_de.qm");
const QDateTime kChanged(QDate(2027, 1, 3), QTime(0, 8));

// A file of `size` bytes, last changed at kChanged.
bool writeFile(const QString &path, int size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, '7')) == size &&
           file.flush() && file.setFileTime(kChanged, QFileDevice::FileModificationTime);
}

} // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void translationFound();
    void headersInGerman();
    void entryInGerman_data();
    void entryInGerman();
    void othersKeepQtColumns();

private:
    // Qt's own dialog on m_dir, all files listed, in its detail view; null if it has none.
    QTreeView *openDialog();
    // The row of `name` in the dialog's list, once its size, type and date are there.
    QModelIndex rowOf(QTreeView *list, const QString &name) const;
    // The cells of `name`'s row and the headers whose text does not fit their column:
    // "column 2: »unknown« needs 61 of 50 px".
    QStringList cutOff(QTreeView *list, const QString &name) const;

    QTemporaryDir m_dir;
    bool m_translated = false;
    std::unique_ptr<QFileDialog> m_dialog;
};

void TestFileDialogs::initTestCase()
{
    // Qt's dialog remembers its view and its columns' widths and modes in the user's
    // settings: the test's own, from a clean slate.
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).clear();
    installAppearance();
    m_translated = installQtGerman();
    QVERIFY(m_dir.isValid());
    QVERIFY(writeFile(m_dir.filePath("anlage.rt1"), 792));
    QVERIFY(writeFile(m_dir.filePath("Notizen.txt"), 1536));
    QVERIFY(writeFile(m_dir.filePath("liesmich"), 5));
    QVERIFY(QDir(m_dir.path()).mkdir("Sicherungen"));
}

void TestFileDialogs::translationFound()
{
    // The program looks in the translations of the Qt it runs on (Windows: bin/translations
    // beside it).
    if (!QFileInfo::exists(kDebianTranslation))
        QSKIP("qt6-translations-l10n is not installed: no /usr/share/qt6/translations/"
              "qtbase_de.qm, Qt's dialogs speak English");
    QCOMPARE(qtGermanTranslationFile(), kDebianTranslation);
    QVERIFY(m_translated);
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Suchen in:"));
    QCOMPARE(QLocale().name(), QStringLiteral("de_DE"));
}

QTreeView *TestFileDialogs::openDialog()
{
    m_dialog = makeOpenDialog(nullptr, m_dir.filePath("anlage.rt1"));
    m_dialog->setViewMode(QFileDialog::Detail);
    m_dialog->selectNameFilter(m_dialog->nameFilters().last()); // all files
    m_dialog->show();
    if (!QTest::qWaitForWindowExposed(m_dialog.get()))
        return nullptr;
    // The run is at the scale it claims.
    if (m_dialog->devicePixelRatio() != qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble()) {
        qWarning("the dialog is drawn at %g device pixels per pixel", m_dialog->devicePixelRatio());
        return nullptr;
    }
    return m_dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
}

QModelIndex TestFileDialogs::rowOf(QTreeView *list, const QString &name) const
{
    const QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        const QModelIndex entry = model->index(row, 0, list->rootIndex());
        if (entry.data().toString() == name &&
            !entry.siblingAtColumn(2).data().toString().isEmpty() &&
            !entry.siblingAtColumn(3).data().toString().isEmpty())
            return entry;
    }
    return {};
}

QStringList TestFileDialogs::cutOff(QTreeView *list, const QString &name) const
{
    // Found again each time: the list sorts itself as it learns of the files.
    const QModelIndex row = rowOf(list, name);
    if (!row.isValid())
        return {QStringLiteral("%1 not listed").arg(name)};
    QStringList cut;
    const QFontMetrics cells(list->font());
    const QFontMetrics headers(list->header()->font());
    // The room an item view leaves either side of a text, and of an icon.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int headerMargin = list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, list);
    const int icon = list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list);
    const int sortArrow = list->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, list);
    for (int column = 0; column < list->model()->columnCount(list->rootIndex()); ++column) {
        const QModelIndex cell = row.siblingAtColumn(column);
        const QString text = cell.data().toString();
        int needed = cells.horizontalAdvance(text) + 2 * margin;
        if (column == 0)
            needed += icon + 2 * margin;
        if (const int width = list->visualRect(cell).width(); needed > width)
            cut << QStringLiteral("column %1: »%2« needs %3 of %4 px")
                       .arg(column)
                       .arg(text)
                       .arg(needed)
                       .arg(width);
        const QString title = list->model()->headerData(column, Qt::Horizontal).toString();
        const int titleNeeded = headers.horizontalAdvance(title) + 2 * headerMargin +
                                (list->header()->sortIndicatorSection() == column ? sortArrow : 0);
        if (const int width = list->header()->sectionSize(column); titleNeeded > width)
            cut << QStringLiteral("header %1: »%2« needs %3 of %4 px")
                       .arg(column)
                       .arg(title)
                       .arg(titleNeeded)
                       .arg(width);
    }
    return cut;
}

void TestFileDialogs::headersInGerman()
{
    if (!m_translated)
        QSKIP("qt6-translations-l10n is not installed: Qt's dialogs speak English");
    QTreeView *list = openDialog();
    QVERIFY(list);
    QStringList titles;
    for (int column = 0; column < list->model()->columnCount(list->rootIndex()); ++column)
        titles << list->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Name", "Größe", "Typ", "Änderungsdatum"}));
}

void TestFileDialogs::entryInGerman_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("date");
    QTest::newRow("configuration") << "anlage.rt1"
                                   << "792 Bytes"
                                   << "rt1-Datei"
                                   << "03.01.2027 00:08";
    QTest::newRow("other file") << "Notizen.txt"
                                << "1,5 kB"
                                << "txt-Datei"
                                << "03.01.2027 00:08";
    QTest::newRow("no extension") << "liesmich"
                                  << "5 Bytes"
                                  << "Datei"
                                  << "03.01.2027 00:08";
    // A folder's date is the test's own; no size.
    QTest::newRow("folder") << "Sicherungen"
                            << ""
                            << "Ordner"
                            << "";
}

void TestFileDialogs::entryInGerman()
{
    QFETCH(QString, name);
    QFETCH(QString, size);
    QFETCH(QString, type);
    QFETCH(QString, date);
    QTreeView *list = openDialog();
    QVERIFY(list);
    QModelIndex row;
    QTRY_VERIFY_WITH_TIMEOUT((row = rowOf(list, name)).isValid(), 3000);
    QCOMPARE(row.siblingAtColumn(1).data().toString(), size);
    QCOMPARE(row.siblingAtColumn(2).data().toString(), type);
    if (!date.isEmpty())
        QCOMPARE(row.siblingAtColumn(3).data().toString(), date);
    else
        QVERIFY(QDateTime::fromString(row.siblingAtColumn(3).data().toString(),
                                      QStringLiteral("dd.MM.yyyy HH:mm"))
                    .isValid());
    // Once the columns have taken their widths.
    QTRY_VERIFY2_WITH_TIMEOUT(cutOff(list, name).isEmpty(),
                              qPrintable(cutOff(list, name).join(QStringLiteral("; "))), 2000);
}

void TestFileDialogs::othersKeepQtColumns()
{
    // Qt keeps the dialog's columns for every Qt program of the user: another program's
    // dialog gets them as Qt's own, which the user can widen.
    QVERIFY(openDialog());
    m_dialog.reset();
    QFileDialog other;
    other.setOption(QFileDialog::DontUseNativeDialog);
    auto *list = other.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(list);
    for (int column = 0; column < 4; ++column)
        QCOMPARE(list->header()->sectionResizeMode(column), QHeaderView::Interactive);
}

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
