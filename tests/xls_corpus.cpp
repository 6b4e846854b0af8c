// Writes the seeds of the .xls fuzz target (fuzz/corpus/xls) from the tests' own workbooks, so
// that the corpus is made again the same way: sb_xls_corpus FOLDER.
#include "xlsbooks.h"

#include <QDir>
#include <QFile>

using namespace sbtest;

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const auto s = [](const char* utf8) { return QVariant(QString::fromUtf8(utf8)); };
    QList<QVariantList> many;
    for (int i = 0; i < 300; ++i)
        many << QVariantList{i + 1, s("张伟"), double(13800138000.0 + i)};
    XlsSheet chart;
    chart.type = 2;
    chart.writeDimension = false;
    XlsSheet list;
    list.rows = {{s("姓名"), s("单位")}, {s("李娜"), QVariant(QDate(2024, 3, 5))}};
    XlsSheet undeclared = list;
    undeclared.writeDimension = false;
    const QList<std::pair<const char*, QByteArray>> seeds{
        {"list", xlsWorkbook({{s("2024 年报名表")},
                              {s("序号"), s("姓名"), s("单位")},
                              {1, s("张伟"), s("第一中学")},
                              {2, s("李娜"), 9.5}},
                             {{0, 0, 0, 2}})},
        {"regular-sectors", xlsWorkbook(many)},
        {"chart-first", xlsWorkbook(XlsBook{{chart, list}, false})},
        {"no-dimension", xlsWorkbook(XlsBook{{undeclared, list}, false})},
        {"encrypted", xlsWorkbook(XlsBook{{list}, true})},
        {"word-document", compoundFileOf({{QStringLiteral("WordDocument"), QByteArray(600, 'w')}})},
        {"encrypted-xlsx",
         compoundFileOf({{QStringLiteral("EncryptionInfo"), QByteArray(200, '\x04')},
                         {QStringLiteral("EncryptedPackage"), QByteArray(5000, '\x17')}})},
    };
    QDir().mkpath(folder);
    for (const auto& [name, bytes] : seeds) {
        QFile file(folder + u'/' + QString::fromLatin1(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    return 0;
}
