#pragma once
// The base of the drawings of a report (lines, boxes, cross-tab grid
// drawings): it owns one shape.
#include "engine/foundation/linked_object.h"

class DrawingObject : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5143;

  explicit DrawingObject(LinkedObject* shape) : shape_(shape) {}
  // Destroys the shape.
  ~DrawingObject() override;
  DrawingObject(const DrawingObject&) = delete;
  DrawingObject& operator=(const DrawingObject&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  virtual LinkedObject* getShape() const { return shape_; }
  // Replaces the pointer; the old shape is not destroyed.
  virtual void setShape(LinkedObject* shape) { shape_ = shape; }
  virtual void markModified() {}

 private:
  LinkedObject* shape_;
};
