// The fuzz target's driver where libFuzzer is not at hand: replays every input file given
// (directories are read whole), then -runs=N mutations of them drawn from -seed=S, so that a
// run in CI is short and the same every time. Prints what it ran.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdint>
#include <cstdio>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()),
                           size_t(input.size()));
}

QList<QByteArray> readInputs(const QStringList &paths)
{
    QList<QByteArray> inputs;
    for (const QString &path : paths) {
        QStringList files {path};
        if (QFileInfo(path).isDir()) {
            files.clear();
            for (const QFileInfo &entry : QDir(path).entryInfoList(QDir::Files, QDir::Name))
                files << entry.filePath();
        }
        for (const QString &name : files) {
            QFile file(name);
            if (file.open(QIODevice::ReadOnly))
                inputs << file.readAll();
        }
    }
    return inputs;
}

// Values that sit on the edges of what the columns and the format take.
const char *const edges[] = {"",
                             "0",
                             "-1",
                             "32767",
                             "32768",
                             "2147483648",
                             "99999999999999999999",
                             "1,5E308",
                             "31/02/2001",
                             "01/01/0001 24:00:00",
                             "\r\n",
                             "\n\n",
                             "'",
                             "\"",
                             ";",
                             "\x80\xff",
                             "SP",
                             "RJ",
                             "2002",
                             "3550308",
                             "13",
                             "00"};

QByteArray mutate(QByteArray input, QRandomGenerator &random)
{
    const int changes = 1 + int(random.bounded(4));
    for (int i = 0; i < changes; ++i) {
        const int at = input.isEmpty() ? 0 : int(random.bounded(input.size()));
        switch (random.bounded(6)) {
        case 0: // a byte changed
            if (!input.isEmpty())
                input[at] = char(random.bounded(256));
            break;
        case 1: // a piece taken out
            input.remove(at, int(random.bounded(16)) + 1);
            break;
        case 2: // an edge value put in
            input.insert(at, edges[random.bounded(int(std::size(edges)))]);
            break;
        case 3: // a line repeated
        {
            const int end = input.indexOf('\n', at);
            const int start = input.lastIndexOf('\n', at) + 1;
            if (end > start)
                input.insert(start, input.mid(start, end - start + 1));
            break;
        }
        case 4: // a very long value, past what a message carries
            input.insert(at, QByteArray(int(random.bounded(70000)), 'A'));
            break;
        default: // cut short
            input.truncate(at);
            break;
        }
    }
    return input;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 0;
    quint32 seed = 1;
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("-runs=")))
            runs = arg.mid(6).toInt();
        else if (arg.startsWith(QLatin1String("-seed=")))
            seed = arg.mid(6).toUInt();
        else
            paths << arg;
    }
    const QList<QByteArray> inputs = readInputs(paths);
    if (inputs.isEmpty()) {
        std::fprintf(stderr, "uso: fuzz_importacao [-runs=N] [-seed=S] ARQUIVO|PASTA...\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray &input : inputs)
        run(input);
    QRandomGenerator random(seed);
    for (int i = 0; i < runs; ++i)
        run(mutate(inputs[int(random.bounded(inputs.size()))], random));
    std::printf("fuzz_importacao: %lld entradas, %lld execuções em %.1f s\n",
                qlonglong(inputs.size()), qlonglong(inputs.size() + runs),
                double(timer.elapsed()) / 1000);
    return 0;
}
