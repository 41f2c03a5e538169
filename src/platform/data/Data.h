#pragma once
// The data registry: each component or record type declares its fields once, binding JSON keys to
// members. The same declaration loads templates, scenes and configuration assets, and names the
// methods that buttons can call.
//
//   class Bird : public Engine::Component {          // Bird.h
//   public:
//       float m_delay = 0;
//       Engine::Ref<SkinDisplay> m_skinDisplay;
//       void Restart();
//       static void Reflect(Engine::TypeBuilder<Bird>& t);
//   };
//
//   ENGINE_REGISTER(Bird)                            // Bird.cpp, inside the class's namespace,
//   void Bird::Reflect(Engine::TypeBuilder<Bird>& t) { // the fields beside the registration
//       t.Field("m_delay", &Bird::m_delay).Field("m_skinDisplay", &Bird::m_skinDisplay);
//       t.Method("Restart", &Bird::Restart);
//   }
//
//   enum class BodyType { Dynamic, Kinematic, Static };
//   ENGINE_REGISTER_ENUM(BodyType, {"Dynamic", BodyType::Dynamic}, ...)   // at global scope
//
// New field kinds (sprites, clips, materials...) specialise DataKind<T> with a static
// Read(const Json&, T&, LoadContext&) that calls LoadContext::Fail on bad input.
//
// The parts: ContentError.h (broken content), LoadContext.h (a file being read), Registry.h (types,
// fields, TypeBuilder, ENGINE_REGISTER, and how fields are kept in saves), DataKinds.h (how fields
// read from content).
#include "platform/data/ContentError.h"
#include "platform/data/DataKinds.h"
#include "platform/data/LoadContext.h"
#include "platform/data/Registry.h"
