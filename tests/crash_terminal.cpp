// A judge and an audience terminal in one, for the crash-safety test: sends a stream of
// votes (each with its own echo) and ever-rising marks to the board for a given time, and
// keeps, across runs, how many were sent and which the board confirmed.
// Usage: crash_terminal BOARD_ADDRESS SECONDS STATE_FILE
#include "core/convert.h"
#include "core/gbk.h"
#include "terminals/hallnet/messages.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

// Votes and marks take turns on one socket, with the replies read between sends. A wrong argument
// count returns 2 and a failed bind returns 1, both before the state file is written.
int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    long votesSent = 0, marksSent = 0, lastMarkSent = 0, highestAcked = 0, confirmedTotal = 0;
    {
        // Without a file the reads fail and the counts stay 0. The order of the five numbers must
        // match the write at the end.
        std::ifstream in(argv[3]);
        in >> votesSent >> confirmedTotal >> marksSent >> lastMarkSent >> highestAcked;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(23532);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        std::perror("bind");
        return 1;
    }
    sockaddr_in board{};
    board.sin_family = AF_INET;
    board.sin_port = htons(23532);
    inet_pton(AF_INET, argv[1], &board.sin_addr);

    const QByteArray vote = sb::gbk::fromUtf8("观众:支持选手:v");
    const QByteArray mark = sb::gbk::fromUtf8("评委:得分:甲:");
    const QByteArray confirmation = sb::gbk::fromUtf8("电脑:确认支持成功:v");
    const QByteArray update = sb::gbk::fromUtf8("主持人:修改选手:1:1:A:");
    std::set<long> confirmed;
    const long firstVote = votesSent;

    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::duration<double>(std::atof(argv[2]));
    char buffer[65536];
    for (long step = 0; clock::now() < end && step < 10'000'000; ++step) {
        // Votes use the count before it rises and marks the count after: from a stored 100 votes
        // and 40 marks, the run opens with vote 100, then mark 41.
        const QByteArray message = step % 2 == 0
                                       ? vote + sb::convert::intText(votesSent++)
                                       : mark + sb::convert::intText(lastMarkSent = ++marksSent);
        sendto(fd, message.constData(), static_cast<size_t>(message.size()), 0,
               reinterpret_cast<sockaddr*>(&board), sizeof board);
        pollfd p{fd, POLLIN, 0};
        // After a vote this only drains what has already arrived; after a mark it waits up to 1 ms
        // for each reply, which also paces the sending.
        while (poll(&p, 1, step % 2 == 0 ? 0 : 1) > 0) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            const QByteArray heard(buffer, n);
            if (heard.startsWith(confirmation)) {
                const long seq = sb::convert::toInt(heard.mid(confirmation.size()));
                // Only votes of this run count, each once: if the run began at vote 100, a late
                // echo of v99 is ignored, and the set absorbs a repeated v100.
                if (seq >= firstVote && seq < votesSent)
                    confirmed.insert(seq);
            } else if (heard.startsWith(update)) {
                const long highest = sb::convert::toInt(heard.mid(update.size()));
                if (highest > highestAcked)
                    highestAcked = highest;
            }
        }
    }
    confirmedTotal += static_cast<long>(confirmed.size());
    // Written once, after the loop, so a run killed earlier leaves the previous totals in place.
    std::ofstream(argv[3]) << votesSent << ' ' << confirmedTotal << ' ' << marksSent << ' '
                           << lastMarkSent << ' ' << highestAcked << '\n';
    std::printf("votes sent %ld confirmed %ld, marks sent %ld acknowledged up to %ld\n", votesSent,
                confirmedTotal, marksSent, highestAcked);
    return 0;
}
