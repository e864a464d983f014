#pragma once

#include <QRandomGenerator>
#include <QtGlobal>

/// The random source of a test that kills processes at random moments. Its seed is printed, and
/// QUILLON_KILL_SEED set to that number replays the same moments, so that a failure seen once
/// can be run again.
inline QRandomGenerator Kill_Random() {
    bool given = false;
    const quint32 from_env = qEnvironmentVariable("QUILLON_KILL_SEED").toUInt(&given);
    const quint32 seed = given ? from_env : QRandomGenerator::system()->generate();
    qInfo("kill moments from seed %u (QUILLON_KILL_SEED=%u replays them)", seed, seed);
    return QRandomGenerator(seed);
}
