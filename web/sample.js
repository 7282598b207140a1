// The sample desktop: a desktop of our own, drawn for any size (the page's canvas, a phone held
// upright, a large screen), with light windows and dark text, so that every bite shows.
const letter = [
  'Dear Sam,',
  '',
  'The garden is finally green again. The tomatoes',
  'came up in rows, the beans climbed the fence and',
  'something has been eating the lettuce at night.',
  'I left the lamp on to see who it is.',
  '',
  'Next week we paint the shed. Bring the ladder and',
  'the big brushes if you still have them, and the',
  'recipe for that lemon cake, please.',
  '',
  'See you on Saturday,',
  'Robin',
];
const todo = ['Buy bread and milk', 'Call the plumber', 'Return library books', 'Water the plants',
  'Send photos to Grandma', 'Fix the bike light', 'Book the dentist'];
const files = ['Holiday', 'Letters', 'Music', 'Recipes', 'Taxes', 'Photos', 'Garden.txt', 'Budget.ods',
  'Notes.md', 'Map.png', 'Song.ogg', 'Plan.pdf'];
const table = [['Month', 'Rent', 'Food', 'Power', 'Fun'], ['January', '640', '310', '92', '45'],
  ['February', '640', '288', '87', '60'], ['March', '640', '301', '75', '38'], ['April', '640', '276', '64', '80'],
  ['May', '640', '295', '51', '52'], ['June', '640', '312', '48', '95']];

// Draws onto a 2D context of width x height pixels.
export function drawSampleDesktop(c, width, height) {
  const u = Math.max(0.5, Math.min(width, height) / 800);  // one unit of size: 1 on the page's canvas
  const portrait = height > width * 1.1;
  const sky = c.createLinearGradient(0, 0, width * 0.3, height);
  sky.addColorStop(0, '#6f9fc8');
  sky.addColorStop(1, '#a9d3c1');
  c.fillStyle = sky;
  c.fillRect(0, 0, width, height);
  // Soft hills on the wallpaper.
  c.fillStyle = 'rgba(255,255,255,.18)';
  c.beginPath();
  c.moveTo(0, height * 0.72);
  c.bezierCurveTo(width * 0.3, height * 0.55, width * 0.6, height * 0.9, width, height * 0.68);
  c.lineTo(width, height);
  c.lineTo(0, height);
  c.fill();

  const font = (size, weight = '') => `${weight} ${Math.round(size * u)}px system-ui, "DejaVu Sans", sans-serif`;
  const bar = 30 * u;
  const taskbar = 44 * u;
  function frame(x, y, w, h, title, paper = '#ffffff') {
    c.fillStyle = 'rgba(20,30,50,.28)';
    c.fillRect(x + 5 * u, y + 7 * u, w, h);
    c.fillStyle = paper;
    c.fillRect(x, y, w, h);
    c.fillStyle = '#e4e8ef';
    c.fillRect(x, y, w, bar);
    c.fillStyle = '#c9ced8';
    c.fillRect(x, y + bar - u, w, u);
    c.fillStyle = '#20242c';
    c.font = font(14, '600');
    c.fillText(title, x + 12 * u, y + 20 * u);
    for (const [i, color] of ['#e6675c', '#f0bd4f', '#69c06b'].entries()) {
      c.fillStyle = color;
      c.beginPath();
      c.arc(x + w - (18 + 20 * i) * u, y + bar / 2, 6 * u, 0, Math.PI * 2);
      c.fill();
    }
    c.save();
    c.beginPath();
    c.rect(x, y + bar, w, h - bar);
    c.clip();
  }
  const done = () => c.restore();

  function letterWindow(x, y, w, h) {
    frame(x, y, w, h, 'Letter to Sam.txt');
    c.fillStyle = '#1c1f26';
    c.font = font(16);
    letter.forEach((line, i) => c.fillText(line, x + 18 * u, y + bar + (30 + 24 * i) * u));
    done();
  }
  function tableWindow(x, y, w, h) {
    frame(x, y, w, h, 'Budget.ods');
    const cw = (w - 20 * u) / 5, rh = 28 * u;
    table.forEach((row, r) => row.forEach((cell, k) => {
      const cx = x + 10 * u + k * cw, cy = y + bar + 10 * u + r * rh;
      c.fillStyle = r === 0 ? '#dfe9f7' : r % 2 ? '#ffffff' : '#f5f7fa';
      c.fillRect(cx, cy, cw, rh);
      c.strokeStyle = '#c3cad6';
      c.lineWidth = Math.max(1, u);
      c.strokeRect(cx, cy, cw, rh);
      c.fillStyle = '#1c1f26';
      c.font = font(14, r === 0 ? '600' : '');
      c.fillText(cell, cx + 6 * u, cy + 19 * u);
    }));
    done();
  }
  function notesWindow(x, y, w, h) {
    frame(x, y, w, h, 'To do', '#fff7c9');
    c.font = font(16);
    todo.forEach((item, i) => {
      const ty = y + bar + (32 + 28 * i) * u;
      c.strokeStyle = '#5b5330';
      c.lineWidth = Math.max(1, 1.5 * u);
      c.strokeRect(x + 16 * u, ty - 13 * u, 14 * u, 14 * u);
      c.fillStyle = '#2a2616';
      c.fillText(item, x + 40 * u, ty);
    });
    done();
  }
  function filesWindow(x, y, w, h) {
    frame(x, y, w, h, 'Home');
    const cell = 92 * u;
    const across = Math.max(1, Math.floor((w - 16 * u) / cell));
    files.forEach((name, i) => {
      const fx = x + 16 * u + (i % across) * cell, fy = y + bar + 14 * u + Math.floor(i / across) * cell;
      c.fillStyle = name.includes('.') ? '#8fb3e0' : '#f2c14e';
      c.fillRect(fx + 20 * u, fy, 44 * u, 40 * u);
      c.fillStyle = '#1c1f26';
      c.font = font(13);
      c.fillText(name, fx + 42 * u - c.measureText(name).width / 2, fy + 58 * u);
    });
    done();
  }

  if (portrait) {
    const m = 14 * u, w = width - 2 * m;
    const usable = height - taskbar - 2 * m;
    letterWindow(m, m, w, usable * 0.42);
    notesWindow(m + w * 0.08, m + usable * 0.40, w * 0.9, usable * 0.3);
    filesWindow(m, m + usable * 0.68, w, usable * 0.32);
  } else {
    const x = (f) => f * width, y = (f) => f * (height - taskbar);
    filesWindow(x(0.55), y(0.50), x(0.42), y(0.46));
    tableWindow(x(0.47), y(0.06), x(0.42), y(0.46));
    letterWindow(x(0.04), y(0.05), x(0.45), y(0.72));
    notesWindow(x(0.30), y(0.60), x(0.27), y(0.37));
  }

  c.fillStyle = '#eef1f5';
  c.fillRect(0, height - taskbar, width, taskbar);
  c.fillStyle = '#c9ced8';
  c.fillRect(0, height - taskbar, width, u);
  c.fillStyle = '#3b7dd8';
  c.fillRect(8 * u, height - taskbar + 7 * u, 84 * u, taskbar - 14 * u);
  c.fillStyle = '#ffffff';
  c.font = font(15, '600');
  c.fillText('Start', 26 * u, height - taskbar + 28 * u);
  c.fillStyle = '#1c1f26';
  c.font = font(15);
  const clock = '10:42';
  c.fillText(clock, width - c.measureText(clock).width - 14 * u, height - taskbar + 28 * u);
}
