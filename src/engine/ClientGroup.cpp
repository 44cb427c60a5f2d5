#include "engine/ClientGroup.h"

#include <algorithm>

HcClientGroup::HcClientGroup(const std::string& connectionString, std::int32_t connectionType,
                             std::int32_t clients, const HcDatabaseFactory& factory,
                             const HcWorkerOptions& options, const HcDeviceList& devices)
{
  const std::size_t count = static_cast<std::size_t>(std::clamp(clients, 1, MaxClients));
  const std::size_t size = devices.size();
  HcWorkerOptions shared = options;
  if (count > 1)
    shared.groupStop = std::make_shared<std::atomic<bool>>(false);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t first = size * i / count, last = size * (i + 1) / count;
    bounds_.emplace_back(first, last);
    HcWorkerOptions own = shared;
    own.clientIndex = static_cast<std::int32_t>(i);
    // One client reads the whole table with the statement of before.
    if (count > 1 && last > first) {
      own.firstSerial = devices[first]->SerialNumber;
      own.lastSerial = devices[last - 1]->SerialNumber;
    }
    clients_.push_back(
        std::make_unique<HcDatabaseLogic>(connectionString, connectionType, nullptr, factory, own));
  }
  slices_.resize(count);
  sent_.assign(count, false);
}

HcClientGroup::~HcClientGroup()
{
  // Every worker is told to shut down before any is waited for, so that
  // their attachments close side by side.
  for (auto& client : clients_) client->BeginShutdown();
  clients_.clear();
}

std::pair<std::size_t, std::size_t> HcClientGroup::SliceBounds(std::int32_t index) const
{
  return bounds_[static_cast<std::size_t>(index)];
}

void HcClientGroup::TakeSlices(HcDeviceList& devices)
{
  for (std::size_t i = 0; i < bounds_.size(); ++i) {
    HcDeviceList& slice = slices_[i];
    slice.clear();
    for (std::size_t k = bounds_[i].first; k < bounds_[i].second && k < devices.size(); ++k)
      slice.push_back(std::move(devices[k]));
  }
  devices.clear();
}

void HcClientGroup::Expect(std::int32_t clients)
{
  expected_ = clients;
  started_ = ended_ = finished_ = 0;
  firstStart_ = lastEnd_ = 0;
  endedRecords_ = 0;
}

void HcClientGroup::PostWrite(std::int32_t records, std::uint32_t commitInterval, bool timed)
{
  // Each slice gets the passes the whole list would get, so rows, passes and
  // status times are those of one client over the whole list.
  std::size_t total = 0;
  for (const HcDeviceList& slice : slices_) total += slice.size();
  const std::uint64_t passes = total == 0 ? 0 : static_cast<std::uint64_t>(records) / total;
  std::int32_t sent = 0;
  for (std::size_t i = 0; i < clients_.size(); ++i) {
    sent_[i] = false;
    std::uint64_t target = passes * slices_[i].size();
    if (clients_.size() == 1 || timed)
      target = static_cast<std::uint64_t>(records);
    if (target == 0 || slices_[i].empty())
      continue;
    // The count first: each worker keeps posting order.
    clients_[i]->Post(UM_SET_RECORD_COUNT, 0, static_cast<LPARAM>(target));
    sent_[i] = true;
    ++sent;
  }
  Expect(sent);
  // Posted one right after the other, so the clients start together.
  for (std::size_t i = 0; i < clients_.size(); ++i)
    if (sent_[i])
      clients_[i]->Post(UM_WRITE_RECORDS, static_cast<WPARAM>(commitInterval),
                        reinterpret_cast<LPARAM>(&slices_[i]));
}

void HcClientGroup::PostRead(const std::vector<std::int32_t>& counts)
{
  std::int32_t sent = 0;
  for (std::size_t i = 0; i < clients_.size(); ++i)
    sent += (sent_[i] = i < counts.size() && counts[i] > 0) ? 1 : 0;
  Expect(sent);
  for (std::size_t i = 0; i < clients_.size(); ++i)
    if (sent_[i])
      clients_[i]->Post(UM_READ_ALL_RECORDS, 0, 0);
}

bool HcClientGroup::Note(const MSG& message)
{
  switch (message.message) {
    case UM_RUN_STARTED: {
      const auto tick = static_cast<std::uint32_t>(message.lParam);
      if (started_ == 0 || static_cast<std::int32_t>(tick - firstStart_) < 0)
        firstStart_ = tick;
      ++started_;
      return true;
    }
    case UM_RUN_ENDED: {
      const auto tick = static_cast<std::uint32_t>(message.lParam);
      if (ended_ == 0 || static_cast<std::int32_t>(tick - lastEnd_) > 0)
        lastEnd_ = tick;
      ++ended_;
      endedRecords_ += static_cast<std::int32_t>(message.wParam);
      return true;
    }
    case UM_WRITE_FINISHED:
    case UM_READ_FINISHED: {
      ++finished_;
      const auto index = static_cast<std::size_t>(message.lParam);
      if (!stopSent_ && index < clients_.size() && clients_[index]->GetLastResult().Failed() && Size() > 1) {
        RequestStop();
      }
      return true;
    }
    default:
      return false;
  }
}

std::int32_t HcClientGroup::GetProcessedCount() const
{
  std::int32_t sum = 0;
  for (const auto& client : clients_) sum += client->GetProcessedCount();
  return sum;
}

void HcClientGroup::RequestStop()
{
  stopSent_ = true;
  for (auto& client : clients_) client->RequestStop();
}

bool HcClientGroup::AllRunning() const
{
  return std::all_of(clients_.begin(), clients_.end(),
                     [](const auto& client) { return client->IsRunning(); });
}

HcGroupResult HcClientGroup::Collect() const
{
  HcGroupResult group;
  bool first = true;
  for (std::size_t i = 0; i < clients_.size(); ++i) {
    HcCommandResult result = sent_[i] ? clients_[i]->GetLastResult() : HcCommandResult{};
    if (sent_[i]) {
      group.records += result.records;
      group.failed += result.failed;
      if (result.startTick != 0 || result.endTick != 0) {
        if (first || static_cast<std::int32_t>(result.startTick - group.startTick) < 0)
          group.startTick = result.startTick;
        if (first || static_cast<std::int32_t>(result.endTick - group.endTick) > 0)
          group.endTick = result.endTick;
        first = false;
        group.started = true;
      }
      if (result.Failed() && group.failedClient < 0) {
        group.failedClient = static_cast<std::int32_t>(i);
        group.cause = result.cause;
      }
      group.lost = group.lost || result.lost;
    }
    group.clients.push_back(std::move(result));
  }
  return group;
}

HcRunLatency HcClientGroup::CollectLatency() const
{
  HcRunLatency all;
  for (std::size_t i = 0; i < clients_.size(); ++i)
    if (sent_[i])
      all.Merge(clients_[i]->GetLastLatency());
  return all;
}
