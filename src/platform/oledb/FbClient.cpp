#include "platform/oledb/FbClient.h"

#include "platform/firebird/ClientLibrary.h"
#include "platform/firebird/StatusText.h"

namespace platform::oledb::provider {

namespace {

// The consumer-facing type of a Firebird field: numbers with a decimal scale
// are shown as doubles, texts as narrow strings of their byte length.
void Classify(FbField& field)
{
  const bool scaled = field.scale < 0;
  switch (field.type) {
    case SQL_VARYING:
    case SQL_TEXT:
      field.dbType = field.charSet == 1 ? DBTYPE_BYTES : DBTYPE_STR;
      field.size = field.length;
      break;
    case SQL_SHORT:
      field.dbType = scaled ? DBTYPE_R8 : DBTYPE_I2;
      field.size = scaled ? 8 : 2;
      field.precision = scaled ? 15 : 5;
      break;
    case SQL_LONG:
      field.dbType = scaled ? DBTYPE_R8 : DBTYPE_I4;
      field.size = scaled ? 8 : 4;
      field.precision = scaled ? 15 : 10;
      break;
    case SQL_INT64:
      field.dbType = scaled ? DBTYPE_R8 : DBTYPE_I8;
      field.size = 8;
      field.precision = scaled ? 15 : 19;
      break;
    case SQL_FLOAT:
      field.dbType = DBTYPE_R4;
      field.size = 4;
      field.precision = 7;
      break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      field.dbType = DBTYPE_R8;
      field.size = 8;
      field.precision = 15;
      break;
    case SQL_TIMESTAMP:
      field.dbType = DBTYPE_DBTIMESTAMP;
      field.size = sizeof(DBTIMESTAMP);
      field.precision = 24;
      field.dbScale = 4;
      break;
    case SQL_TYPE_DATE:
      field.dbType = DBTYPE_DBDATE;
      field.size = sizeof(DBDATE);
      field.precision = 10;
      break;
    case SQL_TYPE_TIME:
      field.dbType = DBTYPE_DBTIME;
      field.size = sizeof(DBTIME);
      field.precision = 8;
      break;
    case SQL_BOOLEAN:
      field.dbType = DBTYPE_BOOL;
      field.size = 2;
      break;
    default:
      // Blobs and arrays: described, but their values are not transferred.
      field.dbType = DBTYPE_BYTES;
      field.size = ~DBLENGTH(0);
      break;
  }
}

}  // namespace

const FbEntry& Entry()
{
  static const FbEntry* entry = [] {
    auto* made = new FbEntry;
    const auto& library = platform::firebird::ClientLibrary::Instance();
    if (!library.IsLoaded()) {
      made->error = library.Error();
      return made;
    }
    made->master = library.Api().fb_get_master_interface();
    if (made->master == nullptr) {
      made->error = "The Firebird client library gave no master interface";
      return made;
    }
    made->dispatcher = made->master->getDispatcher();
    made->util = made->master->getUtilInterface();
    return made;
  }();
  return *entry;
}

FbStatus::FbStatus(const FbEntry& entry)
    : entry_(entry), status_(entry.master->getStatus()), wrapper_(status_)
{
}

FbStatus::~FbStatus()
{
  status_->dispose();
}

std::string FbStatus::Text() const
{
  char buffer[2048];
  const unsigned length =
      entry_.util->formatStatus(buffer, sizeof buffer, const_cast<Firebird::CheckStatusWrapper*>(&wrapper_));
  std::string text(buffer, length < sizeof buffer ? length : sizeof buffer - 1);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return platform::firebird::WithLockFolderAdvice(text);
}

bool FbStatus::EndsAttachment() const
{
  return platform::firebird::EndsAttachment(wrapper_.getErrors());
}

bool FbStatus::Holds(ISC_STATUS code) const
{
  const intptr_t* vector = wrapper_.getErrors();
  while (vector != nullptr && *vector != isc_arg_end) {
    const intptr_t kind = vector[0];
    if (kind == isc_arg_gds && vector[1] == code)
      return true;
    // Clusters are two words, except interpreted strings, which carry a length too.
    vector += kind == isc_arg_cstring ? 3 : 2;
  }
  return false;
}

FbTransaction::~FbTransaction()
{
  if (handle_ == nullptr)
    return;
  FbStatus status(Entry());
  handle_->rollback(status.Get());
  if (status.Failed())
    handle_->release();
}

bool FbTransaction::Commit(FbStatus& status, bool retaining)
{
  if (handle_ == nullptr)
    return false;
  if (retaining) {
    handle_->commitRetaining(status.Get());
    return !status.Failed();
  }
  // A successful commit releases the interface.
  handle_->commit(status.Get());
  if (status.Failed())
    return false;
  handle_ = nullptr;
  return true;
}

bool FbTransaction::Rollback(FbStatus& status, bool retaining)
{
  if (handle_ == nullptr)
    return false;
  if (retaining) {
    handle_->rollbackRetaining(status.Get());
    return !status.Failed();
  }
  handle_->rollback(status.Get());
  if (status.Failed()) {
    // The transaction is gone either way; the interface must still be let go.
    handle_->release();
    handle_ = nullptr;
    return false;
  }
  handle_ = nullptr;
  return true;
}

std::shared_ptr<FbTransaction> StartTransaction(Firebird::IAttachment* attachment, FbStatus& status,
                                                ISOLEVEL level, bool automatic)
{
  std::vector<unsigned char> parameters{isc_tpb_version3, isc_tpb_write, isc_tpb_wait};
  if (level == ISOLATIONLEVEL_SERIALIZABLE) {
    parameters.push_back(isc_tpb_consistency);
  } else if (level == ISOLATIONLEVEL_REPEATABLEREAD) {
    parameters.push_back(isc_tpb_concurrency);
  } else {
    parameters.push_back(isc_tpb_read_committed);
    parameters.push_back(isc_tpb_rec_version);
  }
  Firebird::ITransaction* handle =
      attachment->startTransaction(status.Get(), static_cast<unsigned>(parameters.size()), parameters.data());
  if (status.Failed() || handle == nullptr)
    return nullptr;
  return std::make_shared<FbTransaction>(handle, level, automatic);
}

bool FbMessage::Describe(Firebird::IMessageMetadata* metadata, FbStatus& status)
{
  Reset();
  metadata_ = metadata;
  if (metadata_ == nullptr)
    return true;
  const unsigned count = metadata_->getCount(status.Get());
  if (status.Failed())
    return false;
  fields_.resize(count);
  for (unsigned i = 0; i < count; ++i) {
    FbField& field = fields_[i];
    const char* alias = metadata_->getAlias(status.Get(), i);
    field.name = alias != nullptr ? alias : "";
    field.type = metadata_->getType(status.Get(), i) & ~1u;
    field.subType = metadata_->getSubType(status.Get(), i);
    field.scale = metadata_->getScale(status.Get(), i);
    field.length = metadata_->getLength(status.Get(), i);
    field.charSet = metadata_->getCharSet(status.Get(), i);
    field.offset = metadata_->getOffset(status.Get(), i);
    field.nullOffset = metadata_->getNullOffset(status.Get(), i);
    field.nullable = metadata_->isNullable(status.Get(), i);
    if (status.Failed())
      return false;
    Classify(field);
  }
  length_ = metadata_->getMessageLength(status.Get());
  return !status.Failed();
}

void FbMessage::Reset()
{
  ReleaseInterface(metadata_);
  fields_.clear();
  length_ = 0;
}

}  // namespace platform::oledb::provider
