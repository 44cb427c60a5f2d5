// TEarlyLogRecords: the records of WARNING or worse logged between the start
// of the log and the main window (the settings are read in between), kept
// and handed to the window once it exists, so that its status bar shows
// them as it shows later ones. main creates, stops and hands it over on the
// UI thread; OnMessage may come from any thread. Keeps whole messages, as
// the window shows them.
#pragma once

#include "support/LogManager.h"

#include <mutex>
#include <string>
#include <vector>

class TEarlyLogRecords : public KiLogObserver {
public:
  // Starts keeping records.
  TEarlyLogRecords();
  ~TEarlyLogRecords() override;
  TEarlyLogRecords(const TEarlyLogRecords&) = delete;
  TEarlyLogRecords& operator=(const TEarlyLogRecords&) = delete;

  // Stops keeping records; call it before the window starts observing the
  // log, so that no record reaches the window twice.
  void Stop();
  // Stops, then passes the kept records to the observer in the order they
  // were logged, and forgets them.
  void HandTo(KiLogObserver& observer);

  void OnMessage(const std::string& timeStamp, const std::string& category, int level,
                 const std::string& message) override;

private:
  struct Record {
    std::string timeStamp;
    std::string category;
    int level;
    std::string message;
  };

  std::mutex mutex_;
  std::vector<Record> records_;
  bool observing_ = true;
};
