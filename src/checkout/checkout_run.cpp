#include "checkout/checkout_run.h"

#include <QTimer>

// Placeholders until the BACnet/IP client is in: every job fails at once.
namespace checkout {

namespace {
const QString Not_Yet = QStringLiteral("the BACnet/IP client is not built yet");
}

Project_Target Read_Project_Target(const QString&, const lang::String_Table&) {
    return {{}, 0, 0, Not_Yet};
}

struct Checkout_Run::State {};
Checkout_Run::Checkout_Run(const lang::String_Table&, QObject* parent) : QObject(parent) {}
Checkout_Run::~Checkout_Run() = default;
void Checkout_Run::Start(const QString&, const QString&, const Options&) {
    QTimer::singleShot(0, this, [this] { Q_EMIT Failed(Not_Yet); });
}
void Checkout_Run::Stop() {}

struct Live_Values::State {};
Live_Values::Live_Values(const lang::String_Table&, QObject* parent) : QObject(parent) {}
Live_Values::~Live_Values() = default;
void Live_Values::Start(const QString&, const QList<Object_Ref>&, int, const Timing&) {
    QTimer::singleShot(0, this, [this] { Q_EMIT Failed(Not_Yet); });
}
void Live_Values::Stop() {}

struct Discovery::State {};
Discovery::Discovery(const lang::String_Table&, QObject* parent) : QObject(parent) {}
Discovery::~Discovery() = default;
void Discovery::Start(const QString&, int, const Timing&) {
    QTimer::singleShot(0, this, [this] { Q_EMIT Failed(Not_Yet); });
}
void Discovery::Stop() {}

} // namespace checkout
