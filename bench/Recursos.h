#pragma once

// What a benchmark run has used of the machine so far.

#include <QElapsedTimer>
#include <QList>

#include <algorithm>

#include <sys/resource.h>

inline double cpuAgora()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline long picoMemoriaMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The wall time and the CPU time of one run.
struct Medida {
    double segundos = 0;
    double cpu = 0;
};

template<typename F> Medida mede(F &&f)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuAgora();
    f();
    return {double(timer.nsecsElapsed()) / 1e9, cpuAgora() - cpu};
}

// Time and CPU each the median of the runs'.
inline Medida mediana(QList<Medida> medidas)
{
    auto meio = [&](auto campo) {
        std::sort(medidas.begin(), medidas.end(),
                  [&](const Medida &a, const Medida &b) { return a.*campo < b.*campo; });
        return medidas[medidas.size() / 2].*campo;
    };
    return {meio(&Medida::segundos), meio(&Medida::cpu)};
}
