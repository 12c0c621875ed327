#pragma once

#include <QWidget>

#include <vector>

class QRandomGenerator;
class QVariantAnimation;

// An animated background: a purple-to-blue gradient with violet dots fading in and out at random
// places, each on its own cycle.
class ParticleScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ParticleScreen)
public:
    struct Particle {
        double x = 0;    // left edge, fraction of the width
        double y = 0;    // top edge, fraction of the height
        double size = 0; // diameter in logical pixels
        int durationMs = 0;
        QVariantAnimation* controller = nullptr;
        bool looping = false;
        double opacity() const;
    };

    explicit ParticleScreen(int count, QWidget* parent = nullptr);
    ~ParticleScreen() override;

    const std::vector<Particle>& particles() const { return m_particles; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void createParticles();
    void startLoop(size_t index);
    void stepFinished(size_t index);
    QRectF areaOf(const Particle& particle) const;

    int m_count;
    std::vector<Particle> m_particles;
    QRandomGenerator* m_random;
};
