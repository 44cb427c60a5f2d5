#include "app/EarlyLogRecords.h"

TEarlyLogRecords::TEarlyLogRecords()
{
  GetLogManager().AddObserver(this);
}

TEarlyLogRecords::~TEarlyLogRecords()
{
  Stop();
}

void TEarlyLogRecords::Stop()
{
  if (observing_) {
    GetLogManager().RemoveObserver(this);
    observing_ = false;
  }
}

void TEarlyLogRecords::HandTo(KiLogObserver& observer)
{
  Stop();
  std::vector<Record> records;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    records.swap(records_);
  }
  for (const Record& record : records)
    observer.OnMessage(record.timeStamp, record.category, record.level, record.message);
}

void TEarlyLogRecords::OnMessage(const std::string& timeStamp, const std::string& category, int level,
                                 const std::string& message)
{
  if (level < KcLogLevel::Warning)
    return;
  std::lock_guard<std::mutex> lock(mutex_);
  records_.push_back({timeStamp, category, level, message});
}
