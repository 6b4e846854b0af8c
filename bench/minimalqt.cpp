// The start-up yardstick: the least a Qt program can do to show a 20 × 20 table full-screen
// and then tell a terminal so with one datagram, the same text the board sends.
#include <QApplication>
#include <QHostAddress>
#include <QTableWidget>
#include <QUdpSocket>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QTableWidget table(20, 20);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c)
            table.setItem(r, c, new QTableWidgetItem(QString::number(r * 20 + c)));
    table.showFullScreen();
    QUdpSocket socket;
    // "电脑:取回索引" in GBK.
    static const char request[] = "\xb5\xe7\xc4\xd4:\xc8\xa1\xbb\xd8\xcb\xf7\xd2\xfd";
    socket.writeDatagram(request, sizeof request - 1, QHostAddress(QString::fromLatin1(argv[1])),
                         23532);
    return QApplication::exec();
}
