#pragma once
// A data dictionary's view a report may be bound to (Database::attachSource).
// The Database asks it about the fields the report uses; the dictionary
// layer's views derive from this class.
class DatabaseField;

class DictView {
 public:
  virtual ~DictView() = default;
  // Whether the view holds the field only as a placeholder, without a table
  // behind it (the field has gone from the view).
  virtual bool isPlaceholderField(const DatabaseField* field) const = 0;
};
