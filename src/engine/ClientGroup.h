// Several clients of one access path at once: one worker each, with its own
// attachment, transaction and thread, over disjoint slices of one device
// list, started together; the group adds their figures up from each
// client's own records and times. One client is the single worker of
// before, unchanged. Construct, drive and destroy it on the owner's thread
// (the notifications of every client come to that thread's queue).
#pragma once

#include "engine/DatabaseLogic.h"
#include "engine/LatencyHistogram.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What one run of the group came to.
struct HcGroupResult {
  std::vector<HcCommandResult> clients;  // by client index
  std::int32_t records = 0;              // all clients' records
  std::int32_t failed = 0;
  std::uint32_t startTick = 0;     // the first client's start
  std::uint32_t endTick = 0;       // the last client's end
  std::int32_t failedClient = -1;  // the first client that failed, -1 for none
  std::string cause;               // its cause
  bool lost = false;
  bool started = false;  // at least one client ran the run
  bool Failed() const { return failedClient >= 0; }
  std::uint32_t ProcessingMilliseconds() const { return endTick - startTick; }
};

class HcClientGroup {
public:
  static constexpr std::int32_t MaxClients = 64;

  // Starts the workers (each connects on its own thread). The device list
  // must hold at least one device a client; it fixes the clients' slices:
  // contiguous, in list order, their sizes differing by one at most.
  HcClientGroup(const std::string& connectionString, std::int32_t connectionType, std::int32_t clients,
                const HcDatabaseFactory& factory, const HcWorkerOptions& options,
                const HcDeviceList& devices);
  // Each worker ends after the commands queued before.
  ~HcClientGroup();

  std::int32_t Size() const { return static_cast<std::int32_t>(clients_.size()); }
  HcDatabaseLogic& Client(std::int32_t index) { return *clients_[static_cast<std::size_t>(index)]; }
  // The first and the past-the-end position of a client's slice in the list.
  std::pair<std::size_t, std::size_t> SliceBounds(std::int32_t index) const;
  // Moves the devices into the clients' slices (after the devices were written).
  void TakeSlices(HcDeviceList& devices);
  HcDeviceList& Slice(std::int32_t index) { return slices_[static_cast<std::size_t>(index)]; }

  // A write run: each client writes its slice, the passes the records give
  // over the whole list, committing every commitInterval of its own records
  // (one client is given the records as they are). A timed run writes
  // passes until its time is up. A read run: each client that holds rows
  // reads its slice (counts[i] > 0).
  void PostWrite(std::int32_t records, std::uint32_t commitInterval, bool timed);
  void PostRead(const std::vector<std::int32_t>& counts);

  // Takes one notification of the run; true when it was one. A client that
  // finished with a failure stops the others, which keep what they
  // committed.
  bool Note(const MSG& message);
  // Every client that was sent the run has answered it.
  bool Finished() const { return expected_ > 0 && finished_ >= expected_; }
  bool AnyStarted() const { return started_ > 0; }
  bool AllEnded() const { return ended_ >= started_; }
  std::uint32_t FirstStart() const { return firstStart_; }
  // The last end, and all clients' final records, once AllEnded.
  std::uint32_t LastEnd() const { return lastEnd_; }
  std::int32_t EndedRecords() const { return endedRecords_; }

  // The sum of the clients' counters (read without locks).
  std::int32_t GetProcessedCount() const;
  void RequestStop();
  // Whether every worker thread still runs (a command that threw ends one).
  bool AllRunning() const;
  // After Finished: the clients' own figures and their sum.
  HcGroupResult Collect() const;
  HcRunLatency CollectLatency() const;

private:
  void Expect(std::int32_t clients);

  std::vector<std::unique_ptr<HcDatabaseLogic>> clients_;
  std::vector<std::pair<std::size_t, std::size_t>> bounds_;
  std::vector<HcDeviceList> slices_;
  std::vector<bool> sent_;  // the clients that were sent the current run
  std::int32_t expected_ = 0, started_ = 0, ended_ = 0, finished_ = 0;
  std::uint32_t firstStart_ = 0, lastEnd_ = 0;
  std::int32_t endedRecords_ = 0;
  bool stopSent_ = false;
};
