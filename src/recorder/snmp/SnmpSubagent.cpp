// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/snmp/SnmpSubagent.h"

#include "platform/BrokenPipe.h"

#include <QDateTime>
#include <QLoggingCategory>

// clang-format off
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/agent/net-snmp-agent-includes.h>
#include <net-snmp/agent/agent_callbacks.h>
#include <net-snmp/library/large_fd_set.h>
// clang-format on

#include <set>
#include <vector>

namespace {

// Warnings and above show by default, so the library's messages logged at debug stay hidden unless
// the category is enabled.
Q_LOGGING_CATEGORY(lcSnmp, "vovaze.snmp", QtWarningMsg)

constexpr const char* kAppName = "vovaze-recorder";
// SNMPv2-MIB::snmpTrapOID.0
const oid kSnmpTrapOid[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};

// The library takes identifiers as contiguous oid arrays; this copies one element by element.
std::vector<oid> ToOid(const SnmpOid& from) {
    return {from.begin(), from.end()};
}

// Registered for both the index-start and index-stop events, so `minor` tells which came: true
// means the master took us on. `self` is the subagent given at registration.
int MasterCallback(int /*major*/, int minor, void* /*server*/, void* self) {
    static_cast<SnmpSubagent*>(self)->OnMasterChanged(minor == SNMPD_CALLBACK_INDEX_START);
    return SNMP_ERR_NOERROR;
}

// The library's own messages (a failed connection every ping, among others) go to a debug
// category: the subagent tells the recorder's output once of each change itself.
int LogCallback(int /*major*/, int /*minor*/, void* server, void* /*self*/) {
    // For a logging callback the library passes its message as the second pointer; a null message
    // or text is skipped.
    const auto* message = static_cast<const snmp_log_message*>(server);
    if (message != nullptr && message->msg != nullptr) {
        qCDebug(lcSnmp) << QString::fromLocal8Bit(message->msg).trimmed();
    }
    return SNMP_ERR_NOERROR;
}

// myvoid is set to the subagent in Register. The handler always reports success, and Answer sets
// errors on each request.
int HandlerCallback(netsnmp_mib_handler* handler, netsnmp_handler_registration* reginfo,
                    netsnmp_agent_request_info* reqinfo, netsnmp_request_info* requests) {
    static_cast<SnmpSubagent*>(handler->myvoid)->Answer(handler, reginfo, reqinfo, requests);
    return SNMP_ERR_NOERROR;
}

// Integer32 goes out as a signed long. Unsigned32 and Gauge32 both go out as an unsigned long,
// told apart only by their ASN type. Octets go out with their byte length.
void SetValue(netsnmp_variable_list* var, const SnmpValue& value) {
    switch (value.type) {
        case SnmpType::Integer32: {
            const long number = static_cast<long>(value.number);
            snmp_set_var_typed_value(var, ASN_INTEGER, &number, sizeof number);
            break;
        }
        case SnmpType::Unsigned32:
        case SnmpType::Gauge32: {
            const u_long number = static_cast<u_long>(value.number);
            snmp_set_var_typed_value(var,
                                     value.type == SnmpType::Gauge32 ? ASN_GAUGE : ASN_UNSIGNED,
                                     &number, sizeof number);
            break;
        }
        case SnmpType::OctetString:
            snmp_set_var_typed_value(var, ASN_OCTET_STR, value.octets.constData(),
                                     static_cast<size_t>(value.octets.size()));
            break;
    }
}

}  // namespace

SnmpSubagent::SnmpSubagent(const SnmpSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings) {
    // Single-shot: Arm restarts it with the library's next deadline after every call into the
    // library.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SnmpSubagent::OnTimeout);
}

SnmpSubagent::~SnmpSubagent() = default;

// Called from the agent's thread; the lock guards the copy against Answer reading m_store on this
// object's thread.
void SnmpSubagent::Publish(const ReadingStore& store) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_store = store;
}

// Called from the agent's thread. The queue keeps at most kQueueCapacity notifications and drops
// the oldest first; the drop is told once until SendPending empties the queue. The send itself is
// queued so it runs on this object's thread.
void SnmpSubagent::Notify(const SnmpNotification& notification) {
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        if (m_pending.size() >= kQueueCapacity) {
            m_pending.pop_front();
            if (!m_dropTold) {
                m_dropTold = true;
                emit said(QStringLiteral("SNMP: more than %1 notifications wait for the master; "
                                         "the oldest are dropped")
                              .arg(kQueueCapacity));
            }
        }
        m_pending.push_back(notification);
    }
    QMetaObject::invokeMethod(this, &SnmpSubagent::SendPending, Qt::QueuedConnection);
}

// Order matters here: the library's settings go in before init_agent, our values go in after it
// and before init_snmp, and the columns are registered between the two.
void SnmpSubagent::Start() {
    if (m_started) {
        return;
    }
    m_started = true;
    // A master that closes its socket must not end the recorder on the library's next write.
    platform::IgnoreBrokenPipes();
    snmp_register_callback(SNMP_CALLBACK_LIBRARY, SNMP_CALLBACK_LOGGING, LogCallback, this);
    snmp_enable_calllog();

    // Role 1 makes the library an AgentX subagent that connects to the socket path instead of
    // serving SNMP itself.
    netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_ROLE, 1);
    netsnmp_ds_set_string(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_X_SOCKET,
                          m_settings.socketPath.toLocal8Bit().constData());
    // Timers through snmp_select_info2, never SIGALRM; no configuration or state files of ours.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_ALARM_DONT_USE_SIG, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    // The subagent serves numbers and needs no MIB text: parsing the host's MIBs would cost
    // memory and time at every start.
    netsnmp_set_mib_directory("");

    snmp_register_callback(SNMP_CALLBACK_APPLICATION, SNMPD_CALLBACK_INDEX_START, MasterCallback,
                           this);
    snmp_register_callback(SNMP_CALLBACK_APPLICATION, SNMPD_CALLBACK_INDEX_STOP, MasterCallback,
                           this);
    init_agent(kAppName);
    // init_agent puts its own defaults in; ours go in before init_snmp opens the session. A
    // master that never answers holds this thread up for timeout times (retries + 1) at most.
    netsnmp_ds_set_int(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_AGENTX_PING_INTERVAL,
                       kPingIntervalSeconds);
    netsnmp_ds_set_int(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_AGENTX_TIMEOUT,
                       kMasterTimeoutSeconds);
    netsnmp_ds_set_int(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_AGENTX_RETRIES, 1);

    // Each column of our row is its own registration, so recorders of other COM numbers register
    // beside us and the master never sees the same subtree twice.
    const quint32 com = m_settings.com;
    // Each registration's root is the entry followed by the column and then the COM number: column
    // 2 with COM 3 is MeterEntry followed by 2.3.
    for (quint32 column = SnmpValues::kFirstMeterColumn; column <= SnmpValues::kLastMeterColumn;
         ++column) {
        SnmpOid root = SnmpValues::MeterEntry();
        root.insert(root.end(), {column, com});
        Register(root, "vovazeMeterEntry");
    }
    for (quint32 column = SnmpValues::kFirstAlarmColumn; column <= SnmpValues::kLastAlarmColumn;
         ++column) {
        SnmpOid root = SnmpValues::AlarmEntry();
        root.insert(root.end(), {column, com});
        Register(root, "vovazeAlarmEntry");
    }
    init_snmp(kAppName);
    // m_connected has been set by MasterCallback if the master accepted us during init_snmp. If it
    // is still false, the absence is told once, until a connection resets the flag.
    if (!m_connected && !m_absenceTold) {
        m_absenceTold = true;
        emit said(QStringLiteral("SNMP: no AgentX master at %1 yet; trying again every %2 s")
                      .arg(m_settings.socketPath)
                      .arg(kPingIntervalSeconds));
    }
    // Arms the socket watches and the timer for the session init_snmp opened.
    AfterLibrary();
}

// A failed registration is told and skipped; the other columns still register.
void SnmpSubagent::Register(const SnmpOid& root, const char* name) {
    const std::vector<oid> id = ToOid(root);
    netsnmp_handler_registration* registration = netsnmp_create_handler_registration(
        name, HandlerCallback, id.data(), id.size(), HANDLER_CAN_RONLY);
    if (registration == nullptr) {
        emit said(QStringLiteral("SNMP: cannot register %1").arg(QString::fromLatin1(name)));
        return;
    }
    registration->handler->myvoid = this;
    if (netsnmp_register_handler(registration) != MIB_REGISTERED_OK) {
        emit said(QStringLiteral("SNMP: cannot register %1").arg(QString::fromLatin1(name)));
    }
}

void SnmpSubagent::Stop() {
    if (!m_started) {
        return;
    }
    m_started = false;
    // The timer and socket watches go first, so no library call follows the shutdown.
    m_timer.stop();
    m_readWatch.clear();
    // Closes the session with the master, which drops our registrations at once.
    snmp_shutdown(kAppName);
}

// Only changes are told. A lost master is told once until it returns. On its return the waiting
// notifications are sent through a queued call, after the library's callback has returned.
void SnmpSubagent::OnMasterChanged(bool connected) {
    if (connected == m_connected) {
        return;
    }
    m_connected = connected;
    if (connected) {
        emit said(QStringLiteral("SNMP: %1 the AgentX master at %2")
                      .arg(m_everConnected ? QStringLiteral("back with")
                                           : QStringLiteral("registered with"),
                           m_settings.socketPath));
        m_everConnected = true;
        m_absenceTold = false;
        QMetaObject::invokeMethod(this, &SnmpSubagent::SendPending, Qt::QueuedConnection);
    } else if (!m_absenceTold) {
        m_absenceTold = true;
        emit said(QStringLiteral("SNMP: lost the AgentX master at %1; trying again every %2 s")
                      .arg(m_settings.socketPath)
                      .arg(kPingIntervalSeconds));
    }
}

// Notifications wait while no master is connected. The queue is swapped out under the lock so the
// library is called without holding it, and a later overflow is told again.
void SnmpSubagent::SendPending() {
    if (!m_started || !m_connected) {
        return;
    }
    std::deque<SnmpNotification> pending;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        pending.swap(m_pending);
        m_dropTold = false;
    }
    for (const SnmpNotification& n : pending) {
        netsnmp_variable_list* vars = nullptr;
        const std::vector<oid> trap = ToOid(n.trapOid);
        // Each notification starts with snmpTrapOID.0 holding its trap identifier, whose length
        // the library takes in bytes.
        snmp_varlist_add_variable(&vars, kSnmpTrapOid, OID_LENGTH(kSnmpTrapOid), ASN_OBJECT_ID,
                                  trap.data(), trap.size() * sizeof(oid));
        for (const SnmpVarbind& varbind : n.varbinds) {
            const std::vector<oid> name = ToOid(varbind.oid);
            netsnmp_variable_list* var =
                snmp_varlist_add_variable(&vars, name.data(), name.size(), ASN_NULL, nullptr, 0);
            if (var != nullptr) {
                SetValue(var, varbind.value);
            }
        }
        send_v2trap(vars);
        snmp_free_varbind(vars);
    }
    // Rearms after the library calls, as every other entry point does.
    AfterLibrary();
}

void SnmpSubagent::Answer(void* /*handler*/, void* reginfoVoid, void* reqinfoVoid,
                          void* requestsVoid) {
    auto* reginfo = static_cast<netsnmp_handler_registration*>(reginfoVoid);
    auto* reqinfo = static_cast<netsnmp_agent_request_info*>(reqinfoVoid);
    auto* requests = static_cast<netsnmp_request_info*>(requestsVoid);
    // The registration's root ends in the column and then the COM number, so the column is the
    // second-to-last element. A root of MeterEntry's length plus two that starts with MeterEntry
    // is a meter column; anything else is an alarm column.
    const std::vector<oid> root(reginfo->rootoid, reginfo->rootoid + reginfo->rootoid_len);
    const SnmpOid meter = SnmpValues::MeterEntry();
    const bool isMeter =
        root.size() == meter.size() + 2 && std::equal(meter.begin(), meter.end(), root.begin());
    const auto column = static_cast<quint32>(root[root.size() - 2]);

    // The instances of this subtree in order: the row itself for a meter column, one per
    // quantity for an alarm column.
    std::vector<std::vector<oid>> instances;
    if (isMeter) {
        instances.push_back(root);
    } else {
        for (AlarmQuantity quantity : kAlarmQuantities) {
            std::vector<oid> instance = root;
            instance.push_back(SnmpValues::QuantityNumber(quantity));
            instances.push_back(instance);
        }
    }
    // One clock reading and one hold of the lock serve the whole request, so every cell it answers
    // comes from the same store.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const std::lock_guard<std::mutex> lock(m_lock);
    const auto cell = [&](const std::vector<oid>& instance) -> SnmpCell {
        if (isMeter) {
            return SnmpValues::MeterCell(m_store, column, now);
        }
        const auto quantity = SnmpValues::QuantityOfNumber(static_cast<quint32>(instance.back()));
        return quantity ? SnmpValues::AlarmCell(m_store, *quantity, column) : std::nullopt;
    };

    for (netsnmp_request_info* request = requests; request != nullptr; request = request->next) {
        // Requests the library already marks as processed are skipped.
        if (request->processed) {
            continue;
        }
        netsnmp_variable_list* var = request->requestvb;
        // GET needs an exact match; an unknown instance or an empty cell is answered
        // noSuchInstance.
        if (reqinfo->mode == MODE_GET) {
            SnmpCell value;
            for (const auto& instance : instances) {
                if (snmp_oid_compare(var->name, var->name_length, instance.data(),
                                     instance.size()) == 0) {
                    value = cell(instance);
                    break;
                }
            }
            if (value) {
                SetValue(var, *value);
            } else {
                netsnmp_set_request_error(reqinfo, request, SNMP_NOSUCHINSTANCE);
            }
        } else if (reqinfo->mode == MODE_GETNEXT) {
            // The first present instance after the request; none leaves it to the next subtree.
            for (const auto& instance : instances) {
                // Instances at or before the requested name are skipped, and so are empty cells,
                // and the first non-empty one after it answers. With instances for quantities A
                // then B and B empty, a GETNEXT on A finds nothing here.
                if (snmp_oid_compare(var->name, var->name_length, instance.data(),
                                     instance.size()) >= 0) {
                    continue;
                }
                const SnmpCell value = cell(instance);
                if (value) {
                    // The answer carries the instance's name, so the manager's next GETNEXT starts
                    // from it.
                    snmp_set_var_objid(var, instance.data(), instance.size());
                    SetValue(var, *value);
                    break;
                }
            }
        } else {
            // Any other mode, a SET among them, is refused as not writable.
            netsnmp_set_request_error(reqinfo, request, SNMP_ERR_NOTWRITABLE);
        }
    }
}

// Asks the library which sockets it reads and when it next needs a timeout, then brings the
// notifiers and the timer in line with that.
void SnmpSubagent::Arm() {
    netsnmp_large_fd_set fdset;
    netsnmp_large_fd_set_init(&fdset, FD_SETSIZE);
    int numfds = 0;
    timeval timeout{};
    int block = 1;
    snmp_select_info2(&numfds, &fdset, &timeout, &block);
    std::set<int> wanted;
    for (int fd = 0; fd < numfds; ++fd) {
        if (NETSNMP_LARGE_FD_ISSET(fd, &fdset)) {
            wanted.insert(fd);
        }
    }
    netsnmp_large_fd_set_cleanup(&fdset);

    // Notifiers for sockets the library no longer reads are removed; the ones it still reads are
    // kept as they are.
    for (auto it = m_readWatch.begin(); it != m_readWatch.end();) {
        if (wanted.count(it->first) != 0) {
            ++it;
            continue;
        }
        // Its own signal may be what runs this: it goes once the event loop has it back.
        QSocketNotifier* gone = it->second.release();
        gone->setEnabled(false);
        gone->deleteLater();
        it = m_readWatch.erase(it);
    }
    for (int fd : wanted) {
        if (m_readWatch.count(fd) == 0) {
            // A new socket gets a read notifier whose activation passes its own descriptor to
            // OnReadable.
            auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            connect(notifier.get(), &QSocketNotifier::activated, this,
                    [this, fd] { OnReadable(fd); });
            m_readWatch.emplace(fd, std::move(notifier));
        }
    }
    // block 0 means the library has a deadline: 2 s and 500000 µs give 2500 ms, held between 0 and
    // 60000 ms. block 1 means there is none, so the timer stops.
    if (block == 0) {
        const qint64 ms = static_cast<qint64>(timeout.tv_sec) * 1000 + timeout.tv_usec / 1000;
        m_timer.start(static_cast<int>(std::clamp<qint64>(ms, 0, 60000)));
    } else {
        m_timer.stop();
    }
}

// Only the socket that became readable is handed to the library, so no other socket is read before
// it is ready.
void SnmpSubagent::OnReadable(int fd) {
    if (!m_started) {
        return;
    }
    netsnmp_large_fd_set fdset;
    netsnmp_large_fd_set_init(&fdset, FD_SETSIZE);
    NETSNMP_LARGE_FD_SET(fd, &fdset);
    snmp_read2(&fdset);
    netsnmp_large_fd_set_cleanup(&fdset);
    AfterLibrary();
}

void SnmpSubagent::OnTimeout() {
    if (!m_started) {
        return;
    }
    // Lets the library handle what has come due, such as a request to the master that got no
    // answer.
    snmp_timeout();
    AfterLibrary();
}

void SnmpSubagent::AfterLibrary() {
    // Every entry point ends here. Due library alarms run first, then delegated requests left
    // waiting are finished, then Arm watches what the library now needs.
    run_alarms();
    netsnmp_check_outstanding_agent_requests();
    Arm();
}
