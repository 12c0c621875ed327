#include "stand_in_chat.h"
#include "stand_in_sample_data.h"
#include "stand_in_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the Notewise server"));
    parser.addHelpOption();
    // Defaults to 8443. A non-numeric value reads as 0, which asks for any free port.
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."),
                                  QStringLiteral("port"), QStringLiteral("8443"));
    QCommandLineOption tlsOption(QStringLiteral("tls-dir"),
                                 QStringLiteral("Serve HTTPS with a certificate generated into this folder; its "
                                                "ca.pem is the authority clients must trust."),
                                 QStringLiteral("folder"));
    QCommandLineOption recordOption(QStringLiteral("record-limit"),
                                    QStringLiteral("How many requests to keep in memory (0: none)."),
                                    QStringLiteral("count"), QStringLiteral("100"));
    QCommandLineOption chatPortOption(QStringLiteral("chat-port"),
                                      QStringLiteral("Port of the chat WebSocket (0: any free port)."),
                                      QStringLiteral("port"), QStringLiteral("8444"));
    parser.addOptions({portOption, tlsOption, recordOption, chatPortOption});
    parser.process(app);

    StandInServer server;
    // The certificate is made before anything listens, so a failure here stops the program before
    // any port is taken.
    if (parser.isSet(tlsOption)) {
        QString error;
        if (!server.useGeneratedTls(parser.value(tlsOption), &error)) {
            std::fprintf(stderr, "notewise-stand-in: no certificate: %s\n", qPrintable(error));
            return 1;
        }
    }
    // A non-numeric count reads as 0, which by the option's help keeps no requests.
    server.setRecordLimit(parser.value(recordOption).toInt());
    installStandInSampleData(server);

    // listen returns the port actually bound, and 0 means it failed.
    const quint16 port = server.listen(static_cast<quint16>(parser.value(portOption).toUInt()));
    if (port == 0) {
        std::fprintf(stderr, "notewise-stand-in: cannot listen on port %s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    // The chat server exists once the sample data is installed; it is set up and bound only after
    // the HTTP port succeeds.
    StandInChat& chat = standInChat(server);
    // A short pause, as a person typing an answer takes.
    chat.setAnswerDelay(std::chrono::milliseconds(800));
    if (chat.listen(static_cast<quint16>(parser.value(chatPortOption).toUInt())) == 0) {
        std::fprintf(stderr, "notewise-stand-in: cannot listen on chat port %s\n",
                     qPrintable(parser.value(chatPortOption)));
        return 1;
    }
    std::printf("notewise-stand-in chat on %s\n", qPrintable(chat.host()));
    std::printf("notewise-stand-in listening on %s\n", qPrintable(server.baseUrl().toString()));
    // Flushing makes both lines visible at once to a process reading a pipe, before the event loop
    // takes over for good.
    std::fflush(stdout);
    return QCoreApplication::exec();
}
