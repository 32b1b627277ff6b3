// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/MetricsText.h"

#include "link/MeterCodes.h"
#include "recorder/ReadingStore.h"
#include "recorder/RecorderFields.h"
#include "recorder/ValueText.h"

#include "alarms/AlarmSettings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Builds the exposition text in one buffer. A caller writes a Family's HELP and TYPE lines before
// that family's samples.
class Writer {
public:
    Writer() { m_text.reserve(4096); }
    void Family(const char* name, const char* type, const char* help) {
        m_text += "# HELP ";
        m_text += name;
        m_text += ' ';
        m_text += help;
        m_text += "\n# TYPE ";
        m_text += name;
        m_text += ' ';
        m_text += type;
        m_text += '\n';
    }
    void Sample(const char* name, const QByteArray& value, const QByteArray& labels = {}) {
        m_text += name;
        if (!labels.isEmpty()) {
            m_text += '{';
            m_text += labels;
            m_text += '}';
        }
        m_text += ' ';
        m_text += value;
        m_text += '\n';
    }
    // An absent or non-finite value writes no line, so the family's HELP and TYPE lines stand
    // alone.
    void Gauge(const char* name, float value, bool present) {
        if (present && std::isfinite(value)) {
            Sample(name, ValueText::FromFloat(value));
        }
    }
    void Counter(const char* name, const char* help, std::uint64_t value) {
        Family(name, "counter", help);
        Sample(name, QByteArray::number(static_cast<qulonglong>(value)));
    }
    // Moves the text out and leaves the writer empty, so it is called once, at the end.
    QByteArray Take() { return std::move(m_text); }

private:
    QByteArray m_text;
};

// `name="value"` pairs, comma-separated; a pair with an empty value is left out.
class LabelText {
public:
    // Returns *this so calls chain. A comma goes only between written pairs: Add("a",
    // "x").Add("b", "") gives a="x" with no trailing comma.
    LabelText& Add(const char* name, const QString& value) {
        if (!value.isEmpty()) {
            if (!m_text.isEmpty()) {
                m_text += ',';
            }
            m_text += name;
            m_text += "=\"";
            m_text += MetricsText::EscapeLabel(value);
            m_text += '"';
        }
        return *this;
    }
    const QByteArray& Text() const { return m_text; }

private:
    QByteArray m_text;
};

// The sample's value is always 1, and its labels come from each InfoLabel's text for the store. If
// every text is empty, the sample has no braces.
void Info(Writer& w, const char* name, const char* help, std::span<const InfoLabel> labels,
          const ReadingStore& store) {
    w.Family(name, "gauge", help);
    LabelText text;
    for (const InfoLabel& label : labels) {
        text.Add(label.label, label.text(store));
    }
    w.Sample(name, "1", text.Text());
}

// Every alarm the limits hold, in the settings' order, then any other that moved.
std::vector<std::pair<AlarmQuantity, AlarmLevel>> ShownAlarms(const ReadingStore& store) {
    std::vector<std::pair<AlarmQuantity, AlarmLevel>> shown;
    if (store.AlarmLimits()) {
        for (const AlarmQuantity quantity : kAlarmQuantities) {
            for (const AlarmLevel level : AlarmLevelsOf(quantity)) {
                shown.emplace_back(quantity, level);
            }
        }
    }
    // The find keeps each pair once, so a quantity and level with several transitions, or already
    // listed from the limits, appears a single time.
    for (const AlarmTransition& alarm : store.Alarms()) {
        const std::pair key(alarm.quantity, alarm.level);
        if (std::find(shown.begin(), shown.end(), key) == shown.end()) {
            shown.push_back(key);
        }
    }
    return shown;
}

}  // namespace

// Works on the UTF-8 bytes. Every byte of a multi-byte character has its high bit set, so it never
// matches these ASCII characters and passes through unchanged.
QByteArray MetricsText::EscapeLabel(const QString& value) {
    QByteArray out;
    for (const char c : value.toUtf8()) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray MetricsText::Render(const ReadingStore& store, qint64 nowEpochMs) {
    Writer w;
    const bool up = store.MeterUp(nowEpochMs);
    const std::optional<StoredReading> last = store.LastReading();
    // A held reading gives gauge values only while the meter is up. Its timestamp is still written
    // further down, so its age keeps growing.
    const bool haveReading = up && last.has_value();
    const MeasurementSample sample = last ? last->sample : MeasurementSample{};
    // Presence is computed only when there is a reading to show; otherwise the default
    // FieldPresence is passed to every gauge.
    const FieldPresence presence =
        haveReading ? RecorderFields::Presence(store, sample) : FieldPresence{};

    const AntennaReading antenna = store.Feeder().Of(sample);
    // Fields without a metric name are skipped. Each value is divided by the field's divisor, so a
    // raw 1500 with divisor 1000 becomes 1.5.
    for (const ReadingField& field : RecorderFields::Reading()) {
        if (field.metric != nullptr) {
            w.Family(field.metric, "gauge", field.help);
            w.Gauge(field.metric,
                    static_cast<float>(RecorderFields::RealValue(field, sample, antenna)) /
                        field.divisor,
                    presence.Of(field.channel));
        }
    }
    w.Family("vovaze_feeder_loss_decibels", "gauge",
             "The feeder loss between the meter and the antenna the antenna's values use, in dB.");
    w.Sample("vovaze_feeder_loss_decibels", ValueText::FromDouble(store.Feeder().LossDb()));

    w.Family("vovaze_meter_up", "gauge", "1 while readings arrive from the meter, else 0.");
    w.Sample("vovaze_meter_up", up ? "1" : "0");

    w.Family("vovaze_sensor_info", "gauge", "The sensor in the meter, as a model label.");
    // The family's HELP and TYPE are always written; the sample appears only for a known model
    // while the meter's status is Present.
    if (const auto& config = store.Configuration()) {
        const std::string_view model = meter::SensorModel(config->features);
        if (!model.empty() && store.Status() == MeterStatus::Present) {
            w.Sample(
                "vovaze_sensor_info", "1",
                "model=\"" + QByteArray(model.data(), static_cast<qsizetype>(model.size())) + '"');
        }
    }

    Info(w, "vovaze_meter_info",
         "The site, the meter's port and the sensor of the configuration in force; join on "
         "instance to label other series with them.",
         RecorderFields::MeterInfo(), store);
    Info(w, "vovaze_build_info", "The recorder's version and build.", RecorderFields::BuildInfo(),
         store);

    const RecorderCounters& c = store.Counters();
    for (const CounterField& field : RecorderFields::Counters()) {
        // Each field names its counter as a member pointer into RecorderCounters.
        w.Counter(field.metric, field.help, c.*field.value);
    }

    w.Family("vovaze_alarm_state", "gauge",
             "1 for the state each alarm (quantity and level) is in, 0 for the others.");
    for (const auto& [quantity, level] : ShownAlarms(store)) {
        const AlarmState current = store.AlarmStateOf(quantity, level);
        // Built once per pair. For quantity key q and level key l the prefix is
        // quantity="q",level="l",state=" and each state s completes it as state="s".
        const QByteArray prefix = LabelText()
                                      .Add("quantity", AlarmQuantityKey(quantity))
                                      .Add("level", AlarmLevelKey(level))
                                      .Text() +
                                  ",state=\"";
        // Each state a 0/1 series of its own, so alert rules match one state by label.
        for (const AlarmState state : kAlarmStates) {
            w.Sample("vovaze_alarm_state", current == state ? "1" : "0",
                     prefix + AlarmStateKey(state).toLatin1() + '"');
        }
    }

    w.Family("vovaze_alarm_enabled", "gauge",
             "1 for an alarm (quantity) the limits in force turn on, 0 for one they turn off.");
    // Both alarm families that follow write their HELP and TYPE lines even when no limits are
    // held; only their samples depend on limits.
    const std::optional<AlarmSettings>& limits = store.AlarmLimits();
    if (limits) {
        for (const AlarmQuantity quantity : kAlarmQuantities) {
            w.Sample("vovaze_alarm_enabled", limits->Limit(quantity).enabled ? "1" : "0",
                     LabelText().Add("quantity", AlarmQuantityKey(quantity)).Text());
        }
    }
    w.Family("vovaze_alarm_level", "gauge",
             "The level at which an alarm that is on rises, in its quantity's unit: a ratio for "
             "VSWR, watts for power.");
    if (limits) {
        for (const AlarmQuantity quantity : kAlarmQuantities) {
            const AlarmLimit& limit = limits->Limit(quantity);
            // Status alarms and disabled quantities get no level sample, and a non-finite
            // threshold is skipped below.
            if (!limit.enabled || IsStatusAlarm(quantity)) {
                continue;  // no level in force
            }
            for (const AlarmLevel level : AlarmLevelsOf(quantity)) {
                // Every level other than Critical takes the warning threshold.
                const double value = level == AlarmLevel::Critical ? limit.critical : limit.warning;
                if (std::isfinite(value)) {
                    w.Sample("vovaze_alarm_level", ValueText::FromDouble(value),
                             LabelText()
                                 .Add("quantity", AlarmQuantityKey(quantity))
                                 .Add("level", AlarmLevelKey(level))
                                 .Text());
                }
            }
        }
    }

    // The age of the last reading counts from here until the first reading.
    w.Family("vovaze_start_time_seconds", "gauge",
             "When the recorder started, in seconds since the epoch.");
    if (store.Identity().startedMs > 0) {
        w.Sample(
            "vovaze_start_time_seconds",
            ValueText::FromDoubleFixed(static_cast<double>(store.Identity().startedMs) / 1000.0));
    }

    w.Family("vovaze_last_reading_timestamp_seconds", "gauge",
             "When the last reading arrived, in seconds since the epoch.");
    // Written whenever a reading is held, even when the meter is not up, so staleness can be
    // measured from it.
    if (last) {
        w.Sample("vovaze_last_reading_timestamp_seconds",
                 ValueText::FromDoubleFixed(static_cast<double>(last->epochMs) / 1000.0));
    }
    return w.Take();
}
