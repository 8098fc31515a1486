#pragma once
// The two bands of a group: the header printed before each group and the
// footer after it. The footer keeps the group's setting (the condition
// field, held with a reference and linked, the condition and the
// direction); the header forwards to its footer. Either band writes the
// whole pair: record 0x1012 (group_spec_record.h), the condition field's
// definition, the header band, the footer band.
#include <cstdint>

#include "engine/report/report_section.h"

class GroupFooterSection;
class GroupHeaderSection;

class GroupSection : public ReportSection {
 public:
  static constexpr plat::ClassId kClassId = 7130;

  plat::ClassId isA() const override { return kClassId; }
  bool isGroupBand() const override { return true; }
  // The pair: record 0x1012, the condition field, the header, the footer.
  int16_t writeTo(RecordStream* stream) override;
  // The group's description with the band's long name for "Group #n".
  char* getLongName() override;
  // "#n: field - direction".
  char* getShortName() override;

  virtual GroupHeaderSection* getHeader() const = 0;
  virtual GroupFooterSection* getFooter() const = 0;
  virtual bool hasConditionField() const = 0;
  virtual int16_t getGroupIndex() const;
  virtual void setGroupSpec(const GroupSpec& spec) = 0;
  // Same condition field and condition, and the same direction unless
  // ignored.
  virtual bool matchesGroupSpec(const GroupSpec& spec, bool ignoreDirection) const;
  // "Group #n: field (condition) - direction" for a date or boolean field,
  // "Group #n: field - direction" for others; "?" without a field. A new
  // heap text, null when a string is missing.
  virtual char* getGroupDescription();
  virtual void setHeader(GroupHeaderSection* /*header*/) {}

  // The band alone (band header, lines, graphics), as the pair writes it.
  int16_t writeBand(RecordStream* stream) { return Section::writeTo(stream); }

 protected:
  GroupSection(int16_t code, ReportDefinition* owner) : ReportSection(code, owner) {}

 private:
  // The description's texts around the given group name (a new heap text,
  // freed here); withCondition false leaves the condition out.
  char* describe(char* groupName, bool withCondition);
};

class GroupFooterSection : public GroupSection {
 public:
  static constexpr plat::ClassId kClassId = 7128;

  // Bound to the group setting's condition field (when there is one).
  GroupFooterSection(ReportDefinition* owner, const GroupSpec& spec);
  // Lets the condition field go.
  ~GroupFooterSection() override;

  plat::ClassId isA() const override { return kClassId; }
  // From the condition field: it goes away (1), or its value type changed (2).
  void ownerChanged(LinkedObject* owner, uint16_t event, void* data) override;

  GroupHeaderSection* getHeader() const override { return header_; }
  GroupFooterSection* getFooter() const override { return const_cast<GroupFooterSection*>(this); }
  bool hasConditionField() const override { return hasConditionField_ != 0; }
  const GroupSpec* getGroupSpec() const override { return &spec_; }
  void setGroupSpec(const GroupSpec& spec) override;
  void setHeader(GroupHeaderSection* header) override { header_ = header; }

 private:
  // Takes the field with a reference and as its dependent.
  void holdField(FieldDefinition* field);
  void dropField();

  int16_t hasConditionField_ = 0;
  GroupSpec spec_;
  GroupHeaderSection* header_ = nullptr;
};

class GroupHeaderSection : public GroupSection {
 public:
  static constexpr plat::ClassId kClassId = 7129;

  GroupHeaderSection(ReportDefinition* owner, GroupFooterSection* footer)
      : GroupSection(kGroupHeaderArea, owner), footer_(footer) {}

  plat::ClassId isA() const override { return kClassId; }

  GroupHeaderSection* getHeader() const override { return const_cast<GroupHeaderSection*>(this); }
  GroupFooterSection* getFooter() const override { return footer_; }
  bool hasConditionField() const override { return footer_ && footer_->hasConditionField(); }
  const GroupSpec* getGroupSpec() const override { return footer_ ? footer_->getGroupSpec() : nullptr; }
  void setGroupSpec(const GroupSpec& spec) override {
    if (footer_) footer_->setGroupSpec(spec);
  }

 private:
  GroupFooterSection* footer_;
};
